#include "sectors/sector_lists.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include <sys/stat.h>

#include "core/events.h"
#include "core/terminal.h"
#include "macros/macro_wait.h"
#include "platform/exit_chain.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "sectors/text_file.h"
#include "sectors/warp_table.h"

namespace corvane {
namespace {

constexpr std::string_view kDelimiters = " \b\t\n\r";
constexpr std::string_view kListDelimiters = " \b\t\n\r[";
constexpr int kEscape = 27;
constexpr int kPromptRow = 22;

bool WaitFor(MacroWait& w, std::string_view text, const std::string& terminators) {
  while (w.Next(terminators))
    if (w.LastIs(text)) return true;
  return false;
}

// The numbers in a blue window under a yellow title, a page at a time.
template <typename ForEach>
void ListSectors(Terminal& t, std::string_view title, ForEach forEach) {
  Screen& s = t.screen;
  const CursorPosition cursor = SaveScreen(s);
  SelectWindow(s, StatusLine);
  SetTextColour(s, colour::Yellow);
  SetBackground(s, colour::Blue);
  ClearWindow(s);
  WriteText(s, title);
  SelectWindow(s, TerminalWindow);
  ClearWindow(s);
  forEach([&](int sector) {
    WriteText(s, RightAligned(sector, 4));
    if (CursorRow(s) < kPromptRow) return true;
    if (PressEnterPrompt(t) == kEscape) return false;
    ClearWindow(s);
    return true;
  });
  PressEnterPrompt(t);
  RestoreScreen(s);
  SetNormalColours(s);
  GoToTerminal(s, cursor.column, cursor.row);
}

// Asks for a file name until `use` accepts one or the answer is empty.
template <typename Use>
void FileDialogue(Terminal& t, std::string_view title, std::string_view prompt, Use use) {
  Screen& s = t.screen;
  SetTextColour(s, colour::White);
  SetBackground(s, colour::Blue);
  const CursorPosition cursor = SaveScreen(s);
  SelectWindow(s, StatusLine);
  ClearWindow(s);
  WriteText(s, title);
  SelectWindow(s, TerminalWindow);
  SetTextColour(s, colour::LightRed);
  SetBackground(s, colour::Black);
  ClearWindow(s);
  WriteLine(s, "");
  WriteLine(s, prompt);
  for (std::string name = EditLine(t); !name.empty(); name = EditLine(t)) {
    WriteLine(s, "");
    if (use(name)) break;
    WriteLine(s, " Invalid Filename.  New Name for Extreme Sector File?");
  }
  SetNormalColours(s);
  RestoreScreen(s);
  GoToTerminal(s, cursor.column, cursor.row);
}

}  // namespace

void CollectUnknownSectors(Terminal& t) {
  SetNormalColours(t.screen);
  MacroWait w(t, kDelimiters);
  t.sectors.UnknownSectors.fill(false);
  SendString(t.serial, "C");
  if (!WaitFor(w, "?", "?")) return;
  SendString(t.serial, "K");
  if (!WaitFor(w, "(E/U)", ")")) return;
  SendString(t.serial, "U\r");
  w.delimiters = kListDelimiters;
  while (w.Next(" ]?")) {
    if (w.LastIs("Pause]")) SendString(t.serial, "\r");
    const std::string& first = w.words[1];
    if (!first.empty() && first[0] >= '0' && first[0] <= '9') {
      const std::optional<int> v = SectorWord(first);
      if (v && t.sectors.InUniverse(*v)) t.sectors.UnknownSectors[static_cast<std::size_t>(*v)] = true;
    }
    if (w.LastIs("?")) break;
  }
  SendString(t.serial, "Q");
}

void ShowUnknownSectors(Terminal& t) {
  const SectorAnalysisState& st = t.sectors;
  ListSectors(t, " UNKNOWN SECTOR DISPLAY ", [&](auto show) {
    for (int i = 1; i <= st.UniverseSize; ++i)
      if (st.UnknownSectors[static_cast<std::size_t>(i)] && !show(i)) return;
  });
}

void ShowExtremeSectors(Terminal& t) {
  const ExtremeSectorList& x = t.sectors.ExtremeSectors;
  ListSectors(t, " EXTREME SECTOR DISPLAY ", [&](auto show) {
    for (int i = x.next; i <= x.count; ++i)
      if (!show(x.entries[static_cast<std::size_t>(i)])) return;
  });
}

bool ReadExtremeFile(const std::string& name, ExtremeSectorList& list) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(name.c_str(), "rb"), std::fclose);
  if (!f) return false;
  struct stat info {};
  // A directory opens for reading but gives only a read error.
  if (fstat(fileno(f.get()), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  ExtremeSectorList read;
  std::string line;
  auto take = [&] {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    if (j < line.size() && (line[j] == '-' || line[j] == '+')) ++j;
    while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j]))) ++j;
    if (const std::optional<int> v = SectorWord(std::string_view(line).substr(i, j - i)))
      read.Append(*v);
    line.clear();
  };
  for (int c; (c = std::fgetc(f.get())) != EOF;) {
    if (c == '\n') take();
    else if (c != '\r') line += static_cast<char>(c);
  }
  if (std::ferror(f.get())) RunTimeError("Error reading " + name);
  if (!line.empty()) take();
  list = read;
  return true;
}

bool WriteExtremeFile(const std::string& name, const ExtremeSectorList& list) {
  TextFileWriter f(name);
  if (!f.IsOpen()) return false;
  for (int i = list.next; i <= list.count; ++i)
    f.Line(RightAligned(list.entries[static_cast<std::size_t>(i)], 4));
  f.Close();
  return true;
}

void LoadExtremeSectors(Terminal& t) {
  FileDialogue(t, " === ALT-L -- Load Extreme Sectors Routine === ", " Name of File To Be Loaded?",
               [&](const std::string& name) { return ReadExtremeFile(name, t.sectors.ExtremeSectors); });
}

void SaveExtremeSectors(Terminal& t) {
  FileDialogue(t, " *** ALT-L -- Save Extreme Sectors Routine *** ", " Name of File To Be Saved?",
               [&](const std::string& name) { return WriteExtremeFile(name, t.sectors.ExtremeSectors); });
}

}  // namespace corvane
