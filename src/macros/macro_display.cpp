/*
 * Draws the pieces the macros show for a short time. The status-line writers switch windows and
 * then restore the terminal window's attribute and cursor, so its output carries on unchanged.
 * Each box lives in a local Overlay that is destroyed when the function returns after its pause.
 */
#include "macros/macro_display.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/events.h"
#include "core/terminal.h"
#include "macros/wait_for_line.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr int kBoxColumn = 10;
// Text written to the one-row status line stops short of its last column,
// where a character would wrap and scroll the row away.
constexpr std::size_t kStatusTextMax = 79;

}  // namespace

void WriteStatusLine(Terminal& t, std::string_view text, int foreground, int background) {
  Screen& s = t.screen;
  // These are saved first so the terminal window's colours and cursor can be put back after
  // drawing.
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

void ShowMacroTitle(Terminal& t, std::string_view title, int foreground, int background) {
  WriteStatusLine(t, title, foreground, background);
  SetNormalColours(t.screen);
}

namespace {

// Saves the screen and draws the box; the box goes when its overlay does.
Overlay DrawMessageBox(Terminal& t, std::string_view message, int foreground, int background,
                              int firstRow, BoxLineEnd lineEnd) {
  Screen& s = t.screen;
  Overlay box(s, AfterOverlay::TerminalNormal);
  SetTextColour(s, foreground);
  SetBackground(s, background);
  const std::string blanks(message.size(), ' ');
  const std::string_view lines[] = {blanks, message, blanks};
  for (int i = 0; i < 3; ++i) {
    GoToTerminal(s, kBoxColumn, firstRow + i);
    if (lineEnd == BoxLineEnd::CrLf)
      WriteLine(s, lines[i]);
    else
      WriteText(s, lines[i]);
  }
  // The Overlay is returned, so the box stays until the caller's copy is dropped.
  return box;
}

}  // namespace

void ShowMessageBox(Terminal& t, std::string_view message, int foreground, int background, int firstRow,
                    BoxLineEnd lineEnd, int ms) {
  Overlay box = DrawMessageBox(t, message, foreground, background, firstRow, lineEnd);
  // The box goes when box leaves scope, right after the pause.
  Pause(t, ms);
}

void ShowLinesBox(Terminal& t, const std::vector<std::string>& lines, int foreground, int background,
                  int firstRow, int ms) {
  Screen& s = t.screen;
  constexpr std::size_t kRoom = kScreenColumns - kBoxColumn;
  std::size_t width = 0;
  // Each line gets a leading blank and one more column. For example, lines of 5 and 12 characters
  // give a width of 14, capped at kRoom.
  for (const std::string& line : lines) width = std::max(width, line.size() + 2);
  width = std::min(width, kRoom);
  Overlay box(s, AfterOverlay::TerminalNormal);
  SetTextColour(s, foreground);
  SetBackground(s, background);
  int row = firstRow;
  auto put = [&](std::string text) {
    // This pads or cuts the text to width, so every row of the box is the same length.
    text.resize(width, ' ');
    GoToTerminal(s, kBoxColumn, row++);
    WriteText(s, text);
  };
  put("");
  for (const std::string& line : lines) put(" " + line);
  put("");
  ShowScreen(t, true);
  Pause(t, ms);
}

std::string RefusalText(std::string_view reason) {
  // The quoting adds 19 characters, so the longest text is 69.
  if (reason.size() > kRefusalReasonMax) reason = reason.substr(0, kRefusalReasonMax);
  return " The game says: \"" + std::string(reason) + "\" ";
}

void ShowRefusalBox(Terminal& t, std::string_view reason) {
  Overlay box =
      DrawMessageBox(t, RefusalText(reason), colour::White, colour::Red, kMessageBoxRow, BoxLineEnd::None);
  // The screen is shown before the tune, so the box is visible while it plays.
  ShowScreen(t, true);
  AlertTune(t);
  Pause(t, kGameRefusalBoxMs);
}

}  // namespace corvane
