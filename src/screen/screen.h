#pragma once
// Drawing state over the screen model, and the primitive operations every
// feature draws with: windows, cursor, colours, writing with wrap and
// scroll, line insert and delete. Coordinates are 1-based and relative to
// the current window.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "screen/screen_model.h"
#include "screen/scrollback.h"

namespace corvane {

struct Window {
  int left = 1;
  int top = 1;
  int right = kScreenColumns;
  int bottom = kScreenRows;
};

enum class BoxStyle { Single, Double };

constexpr int kSavedScreens = 5;
// The terminal window lies below the one-row status line, across the
// whole width and down to the last row.
constexpr int kTerminalWindowTop = 2;

struct SavedScreen {
  Cells cells{};
  StatusUse statusUse = StatusUse::Labels;
};

struct Screen {
  ScreenModel model;
  std::uint8_t attribute = 0x07;
  Window window;
  // Saved-screen stack: depth counts every save, levels 1..5 hold copies.
  int depth = 0;
  bool buffersProvided = false;
  std::array<SavedScreen, kSavedScreens> saved{};
  BoxStyle boxStyle = BoxStyle::Double;
  bool menuEscape = false;
  // Bells written (character 7) and not yet sounded by the console.
  int pendingBells = 0;
  // Rows that scrolled off the top of the terminal window while no
  // feature covered it.
  Scrollback scrollback;
};

// Colour numbers of the PC text screen.
namespace colour {
constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5,
              Brown = 6, LightGrey = 7, DarkGrey = 8, LightBlue = 9,
              LightGreen = 10, LightCyan = 11, LightRed = 12,
              LightMagenta = 13, Yellow = 14, White = 15, Blink = 128;
}

// Ignored when outside the screen or inverted; the cursor goes to 1,1.
void SetWindow(Screen& s, int left, int top, int right, int bottom);
void ClearWindow(Screen& s);
void ClearToEndOfLine(Screen& s);
void InsertLine(Screen& s);
void DeleteLine(Screen& s);
// Ignored when the position lies outside the current window.
void GoTo(Screen& s, int column, int row);
int CursorColumn(const Screen& s);
int CursorRow(const Screen& s);
int WindowWidth(const Screen& s);
int WindowHeight(const Screen& s);
// attribute := (attribute AND 70h) OR (c AND 8Fh)
void SetTextColour(Screen& s, int c);
// attribute := (attribute AND 8Fh) OR ((b AND 7) * 16)
void SetBackground(Screen& s, int b);
// 7 bell, 8 back one column, 13 column 1, 10 down (scrolls); else glyph.
void WriteChar(Screen& s, std::uint8_t c);
void WriteText(Screen& s, std::string_view text);
void WriteLine(Screen& s, std::string_view text);  // text, 13, 10
// Writes the glyph of c even for control codes (7, 8, 10, 13 included).
void WriteGlyph(Screen& s, std::uint8_t c);
// The glyphs of a run of characters, as WriteGlyph one by one would leave
// the screen: the part that fits the cursor's row is copied in one step.
void WriteGlyphs(Screen& s, std::span<const std::uint8_t> run);
void HideCursor(Screen& s);
void ShowCursor(Screen& s);

}  // namespace corvane
