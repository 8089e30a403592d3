#include "sectors/sector_lists.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/events.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "dialog/pause_box.h"
#include "macros/macro_wait.h"
#include "dialog/line_editor.h"
#include "screen/overlay.h"
#include "platform/key_codes.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "sectors/text_file.h"
#include "sectors/warp_table.h"

namespace corvane {
namespace {

constexpr std::string_view kDelimiters = " \b\t\n\r";
constexpr std::string_view kListDelimiters = " \b\t\n\r[";
constexpr int kPromptRow = 22;
// What the file dialogue is told when a name does not open at all.
constexpr std::string_view kDoesNotOpen = "does not open";

// The width of a number in the sector lists: a blank, then at least four
// places, more for the largest number listed.
int ListCellWidth(long largest) { return 1 + std::max<int>(4, static_cast<int>(std::to_string(largest).size())); }

// The numbers in a blue window under a yellow title, a page at a time, in
// rows that end short of the window's last column, so that no number is
// cut at a row's end and numbers never run together. largest: the
// largest number to be listed.
template <typename ForEach>
void ListSectors(Terminal& t, std::string_view title, long largest, ForEach forEach) {
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::TerminalNormal);
  SelectWindow(s, StatusLine);
  SetTextColour(s, colour::Yellow);
  SetBackground(s, colour::Blue);
  ClearWindow(s);
  WriteText(s, title);
  SelectWindow(s, TerminalWindow);
  ClearWindow(s);
  const int cell = ListCellWidth(largest);
  const int perRow = std::max(1, (WindowWidth(s) - 1) / cell);
  int inRow = 0;
  forEach([&](int sector) {
    WriteText(s, RightAligned(sector, cell));
    if (++inRow == perRow) {
      WriteText(s, "\r\n");
      inRow = 0;
    }
    if (CursorRow(s) < kPromptRow) return true;
    if (PressEnterPrompt(DialogFor(t)) == key::Esc) return false;
    ClearWindow(s);
    inRow = 0;
    return true;
  });
  PressEnterPrompt(DialogFor(t));
}

// Asks for a file name until `use` accepts one, or the answer is empty, or
// the user leaves with ESC or Alt-Q. `use` gives why it did not (empty
// when it did).
template <typename Use>
void FileDialogue(Terminal& t, std::string_view title, std::string_view prompt, Use use) {
  Screen& s = t.screen;
  SetTextColour(s, colour::White);
  SetBackground(s, colour::Blue);
  Overlay window(s, AfterOverlay::TerminalNormal);
  SelectWindow(s, StatusLine);
  ClearWindow(s);
  WriteText(s, title);
  SelectWindow(s, TerminalWindow);
  SetTextColour(s, colour::LightRed);
  SetBackground(s, colour::Black);
  ClearWindow(s);
  WriteLine(s, "");
  WriteLine(s, prompt);
  bool left = false;
  for (std::string name = EditLine(DialogFor(t), left); !name.empty(); name = EditLine(DialogFor(t), left)) {
    WriteLine(s, "");
    const std::string why = use(name);
    if (why.empty()) break;
    if (why != kDoesNotOpen) WriteLine(s, " " + name + ": " + why + ".");
    WriteLine(s, " Invalid Filename.  New Name for Extreme Sector File?");
  }
}

}  // namespace

void CollectUnknownSectors(Terminal& t) {
  SetNormalColours(t.screen);
  MacroWait w(t, kDelimiters);
  t.sectors.UnknownSectors.fill(false);
  if (!w.Send("C") || !w.WaitFor({GameLineKind::ComputerPrompt}, "?")) return;
  if (!w.Send("K") || !w.WaitFor({GameLineKind::ListChoicePrompt}, ")")) return;
  if (!w.Send("U\r")) return;
  w.delimiters = kListDelimiters;
  // A row of the list once its line has ended; the pause prompt is erased
  // with a carriage return, so the next row starts a line of its own.
  while (w.Next("]?")) {
    if (w.Is(GameLineKind::PausePrompt) && !w.Send("\r")) break;
    if (w.Is(GameLineKind::NumberRow)) {
      for (int i = 1; i <= w.game.words.count; ++i) {
        const std::optional<int> v = SectorWord(w.game.words[i]);
        if (v && t.sectors.InUniverse(*v)) t.sectors.UnknownSectors[static_cast<std::size_t>(*v)] = true;
      }
    }
    if (w.Is(GameLineKind::ComputerPrompt)) break;
  }
  w.SendToLeave("Q");
}

void ShowUnknownSectors(Terminal& t) {
  const SectorAnalysisState& st = t.sectors;
  ListSectors(t, " UNKNOWN SECTOR DISPLAY ", st.UniverseSize, [&](auto show) {
    for (int i = 1; i <= st.UniverseSize; ++i)
      if (st.UnknownSectors[static_cast<std::size_t>(i)] && !show(i)) return;
  });
}

void ShowExtremeSectors(Terminal& t) {
  const ExtremeSectorList& x = t.sectors.ExtremeSectors;
  long largest = 0;
  for (int i = x.next; i <= x.count; ++i) largest = std::max<long>(largest, x.entries[static_cast<std::size_t>(i)]);
  ListSectors(t, " EXTREME SECTOR DISPLAY ", largest, [&](auto show) {
    for (int i = x.next; i <= x.count; ++i)
      if (!show(x.entries[static_cast<std::size_t>(i)])) return;
  });
}

ExtremeFileRead ReadExtremeFile(const std::string& name, ExtremeSectorList& list) {
  const LimitedRead file = ReadTextLines(name);
  if (!file.opened) return {false, std::string(kDoesNotOpen)};
  if (!file.refusal.empty()) return {false, file.refusal};
  ExtremeSectorList read;
  for (const std::string& line : file.lines) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    if (j < line.size() && (line[j] == '-' || line[j] == '+')) ++j;
    while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j]))) ++j;
    // Sectors are numbered from 1: a 0 or a negative number names none.
    const std::optional<int> v = SectorWord(std::string_view(line).substr(i, j - i));
    if (v && *v >= 1) read.Append(*v);
  }
  list = read;
  return {true, {}};
}

ExtremeFileWrite WriteExtremeFile(const std::string& name, const ExtremeSectorList& list) {
  TextFileWriter f(name);
  if (!f.Created()) return {false, std::string(kDoesNotOpen)};
  for (int i = list.next; i <= list.count; ++i)
    f.Line(RightAligned(list.entries[static_cast<std::size_t>(i)], 4));
  const FileStatus closed = f.Close();
  if (!closed) return {false, closed.error().what};
  return {true, {}};
}

void LoadExtremeSectors(Terminal& t) {
  FileDialogue(t, " === ALT-L -- Load Extreme Sectors Routine === ", " Name of File To Be Loaded?",
               [&](const std::string& name) { return ReadExtremeFile(name, t.sectors.ExtremeSectors).refusal; });
}

void SaveExtremeSectors(Terminal& t) {
  FileDialogue(t, " *** ALT-L -- Save Extreme Sectors Routine *** ", " Name of File To Be Saved?",
               [&](const std::string& name) { return WriteExtremeFile(name, t.sectors.ExtremeSectors).refusal; });
}

}  // namespace corvane
