#include "macros/steal_display.h"

#include <cstdio>

#include "core/events.h"
#include "core/terminal.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr int kBoxColumn = 10;
constexpr int kClosingBoxMs = 3000;
constexpr int kRefusalBoxMs = 2000;
// Text in the one-row status line stops short of its last column, where a
// character would wrap and scroll the row away.
constexpr std::size_t kStatusTextMax = 79;

constexpr std::string_view kTheftTitles[] = {
    "      === ALT S- Tradewars Steal/Sell. ALT Q Quits. ===    ",
    "      === ALT 5- 5 Point Steal/Sell. ALT Q Quits. ===      ",
    "      === ALT 6 - MultiSteal Steal/Sell. ALT Q Quits. ===  ",
    "      === ALT 7 - Half-Steal Steal/Sell. ALT Q Quits. ===  ",
};

// Writes text in the status line with the given background (and
// foreground, unless negative: then the current one), then selects the
// terminal window with the attribute and cursor it had.
void WriteStatus(Terminal& t, std::string_view text, int foreground, int background) {
  Screen& s = t.screen;
  std::uint8_t attribute = s.attribute;
  int column = CursorColumn(s);
  int row = CursorRow(s);
  SelectWindow(s, StatusLine);
  if (foreground >= 0) SetTextColour(s, foreground);
  SetBackground(s, background);
  ClearWindow(s);
  WriteText(s, text.substr(0, kStatusTextMax));
  SelectWindow(s, TerminalWindow);
  s.attribute = attribute;
  GoTo(s, column, row);
}

// Three lines at column 10 of the terminal window from firstRow on, then
// the screen as it was.
void Box(Terminal& t, std::string_view message, int foreground, int background, int firstRow,
         bool endLines, int ms) {
  Screen& s = t.screen;
  CursorPosition cursor = SaveScreen(s);
  SetTextColour(s, foreground);
  SetBackground(s, background);
  const std::string blanks(message.size(), ' ');
  const std::string_view lines[] = {blanks, message, blanks};
  for (int i = 0; i < 3; ++i) {
    GoToTerminal(s, kBoxColumn, firstRow + i);
    if (endLines)
      WriteLine(s, lines[i]);
    else
      WriteText(s, lines[i]);
  }
  Pause(t, ms);
  SetNormalColours(s);
  RestoreScreen(s);
  GoToTerminal(s, cursor.column, cursor.row);
}

}  // namespace

std::string_view TheftTitle(StealMode mode) { return kTheftTitles[static_cast<int>(mode)]; }

void ShowStealProgress(Terminal& t, std::string_view text) {
  WriteStatus(t, text, -1, colour::Cyan);
  SetNormalColours(t.screen);
}

void ShowStealTitle(Terminal& t, std::string_view title) {
  WriteStatus(t, title, colour::White, colour::Cyan);
  SetNormalColours(t.screen);
}

std::string FivePointText(double deltaHolds, std::int32_t offer) {
  char text[96];
  std::snprintf(text, sizeof text, " Delta Holds = %5.2f Best price = %d", deltaHolds, static_cast<int>(offer));
  return text;
}

void ShowFivePointOffer(Terminal& t, double deltaHolds, std::int32_t offer) {
  WriteStatus(t, FivePointText(deltaHolds, offer), -1, colour::Green);
}

void ShowExitingStealBox(Terminal& t) {
  Box(t, " Exiting STEAL Macro ", colour::Yellow, colour::Blue, 10, true, kClosingBoxMs);
}

void ShowExitingHalfStealBox(Terminal& t) {
  Box(t, " Exiting Half-STEAL Macro ", colour::Yellow, colour::Blue, 10, true, kClosingBoxMs);
}

void ShowNoEquipmentBox(Terminal& t) {
  Box(t, " Equipment is not bought at this port ", colour::White, colour::Red, 10, true, kClosingBoxMs);
}

void ShowSaveBufferFirstBox(Terminal& t) {
  Box(t, " Save Open Buffer 2 First! ", colour::Yellow, colour::Magenta, 9, false, kRefusalBoxMs);
}

}  // namespace corvane
