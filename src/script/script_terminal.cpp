/*
 * Connects the script engine to the terminal. MakeHost fills the ScriptHost callbacks from the
 * terminal's screen, line and dial entries, and Engine builds the engine from them on first use.
 * InstallScripts registers ReceivedByte and Idle as hooks: each received byte goes through the
 * line reader and becomes an OnLine or OnPartial call, while Idle passes changed partial text and
 * ticks the engine. Either hook may start a pending command-line script, or the board's login
 * script, which is looked for once per opening of the line. ChooseScript offers the folder's .lua
 * files with their first comment line.
 */
#include "script/script_terminal.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "core/events.h"
#include "core/terminal.h"
#include "dialer/login.h"
#include "macros/macro_dialogue.h"
#include "macros/macro_display.h"
#include "macros/wait_for_line.h"
#include "screen/boxes.h"
#include "core/terminal_dialog.h"
#include "dialog/menu.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "screen/wrapped_text.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// How long a script's end is shown in its box.
constexpr int kScriptBoxMs = 2500;
// The widest text a box line holds.
constexpr int kBoxTextWidth = 56;
// The first lines of a script looked through for its comment.
constexpr std::size_t kSummaryLookBytes = 4096;

// Reads one row of the screen model cell by cell and drops trailing blanks; a row outside
// 1..kScreenRows gives "".
std::string ScreenRow(const Terminal& t, int row) {
  std::string out;
  if (row < 1 || row > kScreenRows) return out;
  for (int c = 1; c <= kScreenColumns; ++c) out.push_back(static_cast<char>(t.screen.model.at(c, row).ch));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void ShowScriptBox(Terminal& t, std::string_view title, std::string_view text) {
  // The title and text also go out as one notice line; the box then shows the title above the text
  // wrapped to kBoxTextWidth columns.
  WriteNotice(t.screen, std::string(title) + ": " + std::string(text), colour::LightRed);
  std::vector<std::string> lines{std::string(title)};
  for (std::string& l : WrapAtWords(text, kBoxTextWidth)) lines.push_back(std::move(l));
  ShowLinesBox(t, lines, colour::White, colour::Red, kMessageBoxRow - 2, kScriptBoxMs);
}

// The keys typed while a script computes: Alt-Q (or ESC) asks it to stop;
// Alt-B and F1 work; others sound the bell, as in a macro.
bool StopAsked(Terminal& t) {
  // HandleMacroKey clears running when a key asks to stop; the loop drains every waiting key, so a
  // stop typed behind other keys is still seen.
  bool running = true;
  while (running && KeyWaiting(t)) HandleMacroKey(t, running);
  return !running;
}

std::size_t SendToLine(Terminal& t, std::string_view bytes) {
  // A closed line takes everything, as it takes typed keys: into nothing.
  if (!t.serial.open) return bytes.size();
  // Takes only as many bytes as SendRoom reports; the engine keeps the rest and offers them again.
  // For example, 10 bytes with room for 4 sends 4 and returns 4.
  const std::size_t n = std::min(bytes.size(), SendRoom(t.serial));
  if (n > 0) SendBytes(t.serial, {reinterpret_cast<const std::uint8_t*>(bytes.data()), n});
  return n;
}

// The directory entry the line is connected to now, if any.
const DialEntry* ConnectedEntry(const Terminal& t) {
  const int n = t.connection.entry;
  // Entries are numbered from 1, so 0, a number past the list, or a closed line gives no entry.
  if (!t.serial.open || n < 1 || static_cast<std::size_t>(n) > t.dial.entries.size()) return nullptr;
  return &t.dial.entries[static_cast<std::size_t>(n - 1)];
}

// The board's user name, and its password sent to the line (saved, or
// asked once); the script never holds the password.
std::string LoginUserNow(Terminal& t) {
  const DialEntry* entry = ConnectedEntry(t);
  if (entry == nullptr) return "";
  const std::optional<Credentials> login = LoginFor(*entry);
  return login ? login->user : "";
}

bool SendPasswordNow(Terminal& t) {
  const DialEntry* entry = ConnectedEntry(t);
  if (entry == nullptr) return false;
  const std::optional<Credentials> login = LoginFor(*entry);
  // No password is looked up for a login without a user name; PasswordFor is given the user to
  // find or ask for that user's password.
  if (!login || login->user.empty()) return false;
  std::optional<Secret> password = PasswordFor(t, *entry, login->user);
  if (!password) return false;
  SendPassword(t, *password);
  return true;
}

ScriptHost MakeHost(Terminal& t) {
  ScriptHost h;
  // Every callback holds the terminal by reference, so the engine must not outlive t.
  h.nowMs = [&t] { return t.host.clock->NowMs(); };
  h.send = [&t](std::string_view bytes) { return SendToLine(t, bytes); };
  h.echo = [&t](std::string_view text) { WriteNotice(t.screen, text, colour::LightCyan); };
  h.report = [&t](std::string_view title, std::string_view text) { ShowScriptBox(t, title, text); };
  h.stopRequested = [&t] { return StopAsked(t); };
  h.ask = [&t](std::string_view question) {
    // The overlay is kept in scope until AskLine returns, so the macro dialogue frames the
    // question for as long as the player is answering.
    Overlay dialogue = OpenMacroDialogue(t, "Script");
    return AskLine(t, std::string(question) + " ");
  };
  h.screenLine = [&t](int row) { return ScreenRow(t, row); };
  h.cursor = [&t] { return std::pair<int, int>{CursorColumn(t.screen), CursorRow(t.screen)}; };
  h.gameName = [&t] { return t.connection.inUse; };
  h.loginUser = [&t] { return LoginUserNow(t); };
  h.sendPassword = [&t] { return SendPasswordNow(t); };
  return h;
}

ScriptEngine& Engine(Terminal& t) {
  ScriptState& s = t.scripts;
  // The engine is made on the first call only, with the folder and limits as they stand at that
  // moment.
  if (!s.engine) s.engine = std::make_unique<ScriptEngine>(MakeHost(t), s.folder, s.limits);
  return *s.engine;
}

// Once per connection: the login script the board's entry names, when
// the command line named none. Only its file name counts, looked for in
// the scripts folder.
void StartBoardLogin(Terminal& t) {
  ScriptState& s = t.scripts;
  // loginLookedAt records serial.opens at the last look, so each opening is looked at once, even
  // when no script is found. For example, when opens goes from 2 to 3, one more look is made.
  if (s.loginLookedAt == t.serial.opens || !t.serial.open) return;
  s.loginLookedAt = t.serial.opens;
  // A command-line script still pending, or one already running, takes the place of the login
  // script.
  if (s.startPending || ScriptRunning(t)) return;
  const DialEntry* entry = ConnectedEntry(t);
  if (entry == nullptr) return;
  const std::optional<Credentials> login = LoginFor(*entry);
  if (!login || login->script.empty()) return;
  // Only the file-name part of the entry's script is kept, so "../x/login.lua" becomes "login.lua"
  // in the folder; "", "." and ".." are refused.
  const fs::path name = fs::path(login->script).filename();
  if (name.empty() || name == "." || name == "..") return;
  StartScript(t, (fs::path(s.folder) / name).string());
}

void ReceivedByte(Terminal& t, std::uint8_t c) {
  ScriptState& s = t.scripts;
  // The pending script starts before this byte reaches the reader, so it sees the game's first
  // byte.
  if (s.startPending) {
    // The game's first text: the script the command line named sees it.
    s.startPending = false;
    StartScript(t, s.startPath);
  }
  StartBoardLogin(t);
  // The reader takes every byte even while no script runs, so a script started later begins from
  // the line already under way.
  const bool ended = s.reader.Take(c);
  if (!s.engine || !s.engine->Running()) return;
  if (ended) {
    s.engine->OnLine(s.reader.text);
  } else if (s.reader.restarted) {
    // A lone carriage return began the line again; OnPartial with empty text tells the engine so.
    s.engine->OnPartial({});
  }
}

void Idle(Terminal& t) {
  ScriptState& s = t.scripts;
  // Here the line must be open before the pending script starts, whereas in ReceivedByte the
  // byte's arrival already shows that it is.
  if (s.startPending && t.serial.open) {
    s.startPending = false;
    StartScript(t, s.startPath);
  }
  StartBoardLogin(t);
  if (!s.engine || !s.engine->Running()) return;
  if (s.reader.changed) {
    // Clearing the flag here passes each change of the partial line once per idle pass rather than
    // once per byte.
    s.reader.changed = false;
    s.engine->OnPartial(s.reader.text);
  }
  s.engine->Tick();
}

// Reads at most kSummaryLookBytes and returns the first line that begins with "--" after spaces
// and tabs. Leading dashes, spaces and '[' are stripped, as are trailing CR and spaces, and
// control characters become spaces. For example, "  --[[ Trade loop\r" gives "Trade loop"; with no
// such line, the result is "".
std::string Summary(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(kSummaryLookBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::size_t start = 0;
  while (start < head.size()) {
    std::size_t end = head.find('\n', start);
    if (end == std::string::npos) end = head.size();
    std::string_view line(head.data() + start, end - start);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.substr(0, 2) == "--") {
      line.remove_prefix(2);
      while (!line.empty() && (line.front() == '-' || line.front() == ' ' || line.front() == '[')) line.remove_prefix(1);
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
      std::string text;
      for (char c : line) text += (static_cast<unsigned char>(c) < 32) ? ' ' : c;
      return text;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace

void InstallScripts(Terminal& t) {
  std::vector<std::string>& words = t.core.commandLine;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] != "--script") continue;
    if (i + 1 < words.size()) {
      t.scripts.startPath = words[i + 1];
      t.scripts.startPending = true;
      // Both words are erased and the loop ends, so only the first "--script" counts; a "--script"
      // with no path after it is erased alone.
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    } else {
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
    }
    break;
  }
  t.core.receiveHooks.push_back(ReceivedByte);
  t.core.idleHooks.push_back(Idle);
}

bool StartScript(Terminal& t, const std::string& path) {
  ScriptEngine& e = Engine(t);
  if (e.Running()) e.Stop("");
  // A script started at a prompt waits for text that comes after it: the
  // prompt already there, and the echo of its own keys on that line, are
  // not what it waits for.
  e.OnPartial(t.scripts.reader.ended ? std::string_view() : std::string_view(t.scripts.reader.text));
  // The running notice is written only when the script is still running once Start returns.
  const bool started = e.Start(path);
  if (started && e.Running()) WriteNotice(t.screen, "Script " + e.Name() + " running (Alt-Q stops it)", colour::LightCyan);
  return started;
}

void StopScript(Terminal& t) {
  ScriptState& s = t.scripts;
  if (!s.engine || !s.engine->Running()) return;
  const std::string name = s.engine->Name();
  s.engine->Stop("");
  WriteNotice(t.screen, "Script " + name + " stopped.", colour::LightCyan);
}

bool ScriptRunning(const Terminal& t) { return t.scripts.engine && t.scripts.engine->Running(); }

std::vector<ScriptEntry> ListScripts(const std::string& folder) {
  std::vector<ScriptEntry> list;
  std::error_code ec;
  // An error opening or stepping the directory ends the listing, so a missing folder gives an
  // empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    std::string ext = p.extension().string();
    // The extension is compared in lower case, so ".LUA" counts as well.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".lua" || !it->is_regular_file(ec)) continue;
    list.push_back({p.filename().string(), Summary(p)});
  }
  std::sort(list.begin(), list.end(), [](const ScriptEntry& a, const ScriptEntry& b) { return a.name < b.name; });
  return list;
}

void ChooseScript(Terminal& t) {
  const std::vector<ScriptEntry> scripts = ListScripts(t.scripts.folder);
  if (scripts.empty()) {
    WriteNotice(t.screen, "No scripts in " + t.scripts.folder + "/ (files ending .lua).", colour::Yellow);
    return;
  }
  MenuList menu;
  for (const ScriptEntry& e : scripts) {
    std::string item = e.name;
    if (!e.summary.empty()) item += "  " + e.summary;
    menu.Add(CutAtWord(item, 66));
  }
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::TerminalNormal);
  SetTextColour(s, colour::White);
  SetBackground(s, colour::Blue);
  TitleBox(s, 2, 2, "Run a Script");
  AllowMenuEscape(s);
  const int chosen = ChooseFromMenu(DialogFor(t), 5, 5, menu);
  window.Close();
  // The menu's choice is 1-based; any value outside 1..size starts nothing.
  if (chosen < 1 || static_cast<std::size_t>(chosen) > scripts.size()) return;
  // Only the file name is passed; StartScript takes either a name in the scripts folder or a path.
  StartScript(t, scripts[static_cast<std::size_t>(chosen - 1)].name);
}

}  // namespace corvane
