#include "sectors/sector_screen.h"

#include <string>

#include "core/config.h"
#include "core/events.h"
#include "core/terminal.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "screen/words.h"

namespace corvane {
namespace {
// The status line's last column would wrap the row away.
constexpr std::size_t kStatusTextMax = 79;
constexpr int kFarewellColumn = 10;
constexpr int kFarewellRow = 10;
}  // namespace

void ShowSectorTitle(Terminal& t, std::string_view text, int foreground, int background) {
  Screen& s = t.screen;
  const int column = CursorColumn(s);
  const int row = CursorRow(s);
  SelectWindow(s, StatusLine);
  SetTextColour(s, foreground);
  SetBackground(s, background);
  ClearWindow(s);
  WriteText(s, text.substr(0, kStatusTextMax));
  SelectWindow(s, TerminalWindow);
  SetNormalColours(s);
  GoTo(s, column, row);
}

void ShowFarewell(Terminal& t, std::string_view message, int foreground, int background, int ms) {
  Screen& s = t.screen;
  const CursorPosition cursor = SaveScreen(s);
  SelectWindow(s, TerminalWindow);
  SetTextColour(s, foreground);
  SetBackground(s, background);
  const std::string blanks(message.size(), ' ');
  const std::string_view lines[] = {blanks, message, blanks};
  for (int i = 0; i < 3; ++i) {
    GoTo(s, kFarewellColumn, kFarewellRow + i);
    WriteText(s, lines[i]);
  }
  Pause(t, ms);
  SetNormalColours(s);
  RestoreScreen(s);
  GoToTerminal(s, cursor.column, cursor.row);
}

std::optional<long> ReadWholeNumber(Terminal& t, bool& empty) {
  const std::string text = EditLine(t);
  WordList words;
  SplitWords(" \t", text, words);
  empty = words.count == 0;
  if (words.count != 1) return std::nullopt;
  return ParseInteger(words[1], -32768, 32767);
}

}  // namespace corvane
