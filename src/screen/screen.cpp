/*
 * Drawing primitives over the screen model, taking window-relative 1-based positions and storing
 * absolute ones. Writing wraps at the window's right edge, and a line feed on the bottom row
 * scrolls the window. A row that scrolls off the terminal window is kept in the scrollback only
 * while no saved screen is open. Operations that change cells or the cursor end by bumping the
 * model's version.
 */
#include "screen/screen.h"

#include <algorithm>

namespace corvane {
namespace {

void Touch(Screen& s) { ++s.model.version; }

// Window-relative to absolute: column 1 of a window whose left is 5 is model column 5.
void PlaceCursor(Screen& s, int column, int row) {
  s.model.cursorColumn = s.window.left + column - 1;
  s.model.cursorRow = s.window.top + row - 1;
  Touch(s);
}

void BlankRow(Screen& s, int absRow) {
  std::fill_n(&s.model.at(s.window.left, absRow), WindowWidth(s), Cell{' ', s.attribute});
}

// Moves `count` rows of the window, from absolute row `from` on, to start
// at row `to`; the rows may overlap. Scrolling does this once per line of
// received text, so whole rows move at once: a window as wide as the
// screen is one block of cells.
void MoveRows(Screen& s, int from, int to, int count) {
  if (count <= 0 || from == to) return;
  const int width = WindowWidth(s);
  // A full-width window's rows are treated as lying back to back, so all rows move in one copy.
  // For example, width 80 and count 23 give one run of 1840 cells. A narrower window moves one row
  // at a time.
  const int rowsPerRun = width == kScreenColumns ? count : 1;
  const int runLength = width * rowsPerRun;
  auto move = [&](int row) {
    const Cell* first = &s.model.at(s.window.left, from + row);
    Cell* into = &s.model.at(s.window.left, to + row);
    // Moving up copies forward and moving down copies backward, walking rows from the last, so
    // overlapping rows are read before they are overwritten.
    if (to < from)
      std::copy(first, first + runLength, into);
    else
      std::copy_backward(first, first + runLength, into + runLength);
  };
  if (to < from) {
    for (int row = 0; row < count; row += rowsPerRun) move(row);
  } else {
    for (int row = count - rowsPerRun; row >= 0; row -= rowsPerRun) move(row);
  }
}

// The terminal window scrolling under no feature's drawing: received text
// (or local echo) leaving the window, worth keeping.
bool KeepsScrolledRow(const Screen& s) {
  // A depth of 0 means no saved screen is open.
  return s.depth == 0 && s.window.top == kTerminalWindowTop && s.window.left == 1 &&
         s.window.right == kScreenColumns && s.window.bottom == kScreenRows;
}

void ScrollUp(Screen& s) {
  // The top row is kept before the move below overwrites it.
  if (KeepsScrolledRow(s))
    KeepLine(s.scrollback, std::span<const Cell, kScreenColumns>(&s.model.at(1, s.window.top), kScreenColumns));
  // For top 2 and bottom 25, rows 3..25 move to 2..24, and then row 25 is blanked.
  MoveRows(s, s.window.top + 1, s.window.top, s.window.bottom - s.window.top);
  BlankRow(s, s.window.bottom);
  Touch(s);
}

void LineFeed(Screen& s) {
  // On the bottom row the cursor stays where it is, and the content scrolls instead.
  if (s.model.cursorRow >= s.window.bottom) {
    ScrollUp(s);
  } else {
    ++s.model.cursorRow;
    Touch(s);
  }
}

}  // namespace

void SetWindow(Screen& s, int left, int top, int right, int bottom) {
  // A rejected window leaves both the window and the cursor unchanged.
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows ||
      left > right || top > bottom)
    return;
  s.window = Window{left, top, right, bottom};
  PlaceCursor(s, 1, 1);
}

void ClearWindow(Screen& s) {
  for (int r = s.window.top; r <= s.window.bottom; ++r) BlankRow(s, r);
  PlaceCursor(s, 1, 1);
}

void ClearToEndOfLine(Screen& s) {
  for (int c = s.model.cursorColumn; c <= s.window.right; ++c)
    s.model.at(c, s.model.cursorRow) = Cell{' ', s.attribute};
  Touch(s);
}

void InsertLine(Screen& s) {
  const int row = s.model.cursorRow;
  // Rows from the cursor to bottom-1 shift down one; the old bottom row is lost.
  MoveRows(s, row, row + 1, s.window.bottom - row);
  BlankRow(s, row);
  Touch(s);
}

void DeleteLine(Screen& s) {
  const int row = s.model.cursorRow;
  MoveRows(s, row + 1, row, s.window.bottom - row);
  BlankRow(s, s.window.bottom);
  Touch(s);
}

void GoTo(Screen& s, int column, int row) {
  if (column < 1 || row < 1 || column > WindowWidth(s) || row > WindowHeight(s))
    return;
  PlaceCursor(s, column, row);
}

int CursorColumn(const Screen& s) { return s.model.cursorColumn - s.window.left + 1; }
int CursorRow(const Screen& s) { return s.model.cursorRow - s.window.top + 1; }
int WindowWidth(const Screen& s) { return s.window.right - s.window.left + 1; }
int WindowHeight(const Screen& s) { return s.window.bottom - s.window.top + 1; }

void SetTextColour(Screen& s, int c) {
  // Keeps the background bits and takes the foreground and bit 7 from c: attribute 0x1F with c
  // 0x04 gives 0x14.
  s.attribute = static_cast<std::uint8_t>((s.attribute & 0x70) | (c & 0x8F));
}

void SetBackground(Screen& s, int b) {
  s.attribute = static_cast<std::uint8_t>((s.attribute & 0x8F) | ((b & 7) << 4));
}

void WriteGlyph(Screen& s, std::uint8_t c) {
  s.model.at(s.model.cursorColumn, s.model.cursorRow) = Cell{c, s.attribute};
  // In the last column the cursor goes back to the window's left and line-feeds, which may scroll.
  if (s.model.cursorColumn >= s.window.right) {
    s.model.cursorColumn = s.window.left;
    LineFeed(s);
  } else {
    ++s.model.cursorColumn;
  }
  Touch(s);
}

void WriteGlyphs(Screen& s, std::span<const std::uint8_t> run) {
  ScreenModel& m = s.model;
  while (!run.empty()) {
    // Up to the window's right edge; the last column wraps as it does
    // for a single glyph.
    const std::size_t room =
        m.cursorColumn >= s.window.right ? 1 : static_cast<std::size_t>(s.window.right - m.cursorColumn + 1);
    const std::size_t n = std::min(room, run.size());
    Cell* cell = &m.at(m.cursorColumn, m.cursorRow);
    for (std::size_t i = 0; i < n; ++i) cell[i] = Cell{run[i], s.attribute};
    run = run.subspan(n);
    // Filling the row wraps exactly as WriteGlyph does in the last column.
    if (n == room) {
      m.cursorColumn = s.window.left;
      LineFeed(s);
    } else {
      m.cursorColumn += static_cast<int>(n);
    }
  }
  Touch(s);
}

void WriteChar(Screen& s, std::uint8_t c) {
  switch (c) {
    // A bell is only counted; nothing is drawn and the cursor stays.
    case 7:
      ++s.pendingBells;
      return;
    case 8:
      // A backspace stops at the window's left edge and never wraps to the row above.
      if (s.model.cursorColumn > s.window.left) {
        --s.model.cursorColumn;
        Touch(s);
      }
      return;
    case 13:
      s.model.cursorColumn = s.window.left;
      Touch(s);
      return;
    case 10:
      LineFeed(s);
      return;
    default:
      WriteGlyph(s, c);
  }
}

void WriteText(Screen& s, std::string_view text) {
  // The cast keeps bytes above 127 as their own character codes.
  for (char c : text) WriteChar(s, static_cast<std::uint8_t>(c));
}

void WriteLine(Screen& s, std::string_view text) {
  WriteText(s, text);
  WriteChar(s, 13);
  WriteChar(s, 10);
}

void HideCursor(Screen& s) {
  s.model.cursorVisible = false;
  Touch(s);
}

void ShowCursor(Screen& s) {
  s.model.cursorVisible = true;
  Touch(s);
}

}  // namespace corvane
