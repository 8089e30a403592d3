#include "universe/universe_hook.h"

#include <sys/stat.h>

#include <ctime>
#include <memory>

#include "core/terminal.h"
#include "receive/line_listener.h"
#include "screen/windows.h"
#include "universe/universe_feed.h"
#include "universe/universe_store.h"
#include "universe/universe_words.h"

namespace corvane {
namespace {

// The folder that holds one database per board, beside the dialing
// directory.
constexpr const char* kUniverseFolder = "universes";

// Hears the lines the receive path assembles; the feed reads them as the
// game's text.
struct FeedHook final : LineListener {
  std::string openFor;  // the file chosen last
  std::string inUse;    // the connection it was chosen for
  bool tried = false;
  std::unique_ptr<UniverseStore> store;
  UniverseMap map;
  std::unique_ptr<UniverseFeed> feed;
  std::string pendingMessage;
  Terminal* terminal = nullptr;
  // The wall clock, read when the loop is idle and every few dozen lines:
  // asking it for every line would cost more than most lines do.
  std::int64_t nowMs = 0;
  int linesSinceClock = 0;

  void Look();
  void OnLine(const ReceivedLine& line) override {
    Look();
    // An empty line tells nothing; one past any the game prints is
    // nobody's, and the feed hears it as nothing.
    if (feed && (!line.text.empty() || line.overlong))
      feed->OnLine(line.overlong ? std::string_view() : line.text, nowMs);
  }
  void OnPartial(const ReceivedLine& line) override {
    Look();
    // The line still arriving is a prompt once it ends in "? " or ": ".
    const std::string_view text = line.text;
    if (feed && !line.overlong && text.size() >= 2 && text.back() == ' ' &&
        (text[text.size() - 2] == '?' || text[text.size() - 2] == ':'))
      feed->OnPrompt(text, nowMs);
  }
};

// Unix milliseconds from the wall clock: facts keep when they were seen.
std::int64_t WallMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void ShowOnStatusLine(Terminal& t, const std::string& text) {
  Screen& s = t.screen;
  const CursorPosition cursor{CursorColumn(s), CursorRow(s)};
  SelectStatusMessage(s);
  SetTextColour(s, colour::White);
  SetBackground(s, colour::Red);
  ClearWindow(s);
  WriteText(s, text.substr(0, kScreenColumns - 1));
  SelectWindow(s, TerminalWindow);
  SetNormalColours(s);
  GoTo(s, cursor.column, cursor.row);
}

// The database for what is connected now: the one --universe names, else
// the board's own.
void OpenFor(Terminal& t, FeedHook& h) {
  std::string file = UniverseFileWord(t.core.commandLine);
  if (file.empty()) {
    ::mkdir(kUniverseFolder, 0755);
    file = UniverseFileForEntry(kUniverseFolder, t.connection.inUse);
  }
  if (h.tried && file == h.openFor) return;
  if (h.feed) h.feed->Flush();
  h.feed.reset();
  h.store.reset();
  h.tried = true;
  h.openFor = file;
  UniverseStore::Opened opened = UniverseStore::Open(file, t.sectors.UniverseSize);
  std::string why;
  if (opened.store && opened.store->Load(h.map, why)) {
    h.store = std::move(opened.store);
    if (!opened.note.empty()) h.pendingMessage = opened.note;
  } else {
    // Without a database the feed still fills a map for this session.
    h.pendingMessage = "Universe database: " + (opened.why.empty() ? why : opened.why);
    h.map = UniverseMap(t.sectors.UniverseSize);
  }
  h.feed = std::make_unique<UniverseFeed>(h.map, h.store.get());
}

void FeedHook::Look() {
  if (++linesSinceClock < 64 && tried) return;
  linesSinceClock = 0;
  nowMs = WallMs();
  // Another board connected: its own database.
  if (!tried || terminal->connection.inUse != inUse) {
    inUse = terminal->connection.inUse;
    OpenFor(*terminal, *this);
  }
}

}  // namespace

void InstallUniverseFeed(Terminal& t) {
  auto hook = std::make_shared<FeedHook>();
  hook->terminal = &t;
  // The idle hook holds the listener for as long as the terminal lives.
  AddLineListener(t, *hook);
  t.core.idleHooks.push_back([hook](Terminal& term) {
    if (hook->tried && term.connection.inUse != hook->inUse) {
      hook->inUse = term.connection.inUse;
      OpenFor(term, *hook);
    }
    if (!hook->feed) return;
    hook->nowMs = WallMs();
    hook->feed->Tick(hook->nowMs);
    std::string message = hook->feed->TakeMessage();
    if (message.empty()) message.swap(hook->pendingMessage);
    if (!message.empty()) ShowOnStatusLine(term, message);
  });
}

}  // namespace corvane
