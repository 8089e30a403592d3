#include "macros/trade_display.h"

#include <cstdio>

#include "core/events.h"
#include "core/terminal.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr int kBoxColumn = 10;
constexpr int kBoxFirstRow = 10;
constexpr int kClosingBoxMs = 3000;
// Text written to the one-row status line stops short of its last column,
// where a character would wrap and scroll the row away.
constexpr std::size_t kStatusTextMax = 79;
constexpr char kSquare = static_cast<char>(254);

// Writes text in the status line in the given colours, then selects the
// terminal window again with its attribute and cursor as they were.
void WriteStatusLine(Terminal& t, std::string_view text, int foreground, int background) {
  Screen& s = t.screen;
  std::uint8_t attribute = s.attribute;
  int column = CursorColumn(s);
  int row = CursorRow(s);
  SelectWindow(s, StatusLine);
  SetTextColour(s, foreground);
  SetBackground(s, background);
  ClearWindow(s);
  WriteText(s, text.substr(0, kStatusTextMax));
  SelectWindow(s, TerminalWindow);
  s.attribute = attribute;
  GoTo(s, column, row);
}

// Three lines at column 10 of rows 10 to 12 of the terminal window for
// three seconds, then the screen as it was.
void ClosingBox(Terminal& t, std::string_view message, int foreground, int background) {
  Screen& s = t.screen;
  CursorPosition cursor = SaveScreen(s);
  SetTextColour(s, foreground);
  SetBackground(s, background);
  const std::string blanks(message.size(), ' ');
  const std::string_view lines[] = {blanks, message, blanks};
  for (int i = 0; i < 3; ++i) {
    GoToTerminal(s, kBoxColumn, kBoxFirstRow + i);
    WriteLine(s, lines[i]);
  }
  Pause(t, kClosingBoxMs);
  SetNormalColours(s);
  RestoreScreen(s);
  GoToTerminal(s, cursor.column, cursor.row);
}

}  // namespace

void ShowTradeTitle(Terminal& t) {
  WriteStatusLine(t, kTradeTitle, colour::White, colour::Cyan);
  SetNormalColours(t.screen);
}

std::string TermsText(HaggleSide side, int product, double ratio, double factor) {
  const bool buying = side == HaggleSide::Buy;
  std::string_view name = ProductNames[static_cast<std::size_t>(product)];
  char ratioText[64];
  char factorText[64];
  std::snprintf(ratioText, sizeof ratioText, "%6.3f", ratio);
  std::snprintf(factorText, sizeof factorText, "%7.4f", factor);
  std::string text = buying ? " Buy[" : " Sell[";
  text += name;
  text += "] = ";
  text += ratioText;
  text += ' ';
  text += kSquare;
  text += kSquare;
  text += " Factor[";
  text += name;
  text += "] = ";
  text += factorText;
  return text;
}

void ShowTerms(Terminal& t, HaggleSide side, int product, double ratio, double factor) {
  const bool buying = side == HaggleSide::Buy;
  WriteStatusLine(t, TermsText(side, product, ratio, factor),
                  buying ? colour::Blue : colour::White, buying ? colour::Cyan : colour::Green);
}

void ShowExitingBox(Terminal& t) {
  ClosingBox(t, " Exiting TRADE Macro ", colour::Yellow, colour::Blue);
}

void ShowNoProductsBox(Terminal& t) {
  ClosingBox(t, " No products are traded between these two ports ", colour::White, colour::Red);
}

}  // namespace corvane
