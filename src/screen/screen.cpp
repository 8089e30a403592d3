#include "screen/screen.h"

namespace corvane {
namespace {

void Touch(Screen& s) { ++s.model.version; }

void PlaceCursor(Screen& s, int column, int row) {
  s.model.cursorColumn = s.window.left + column - 1;
  s.model.cursorRow = s.window.top + row - 1;
  Touch(s);
}

void BlankRow(Screen& s, int absRow) {
  for (int c = s.window.left; c <= s.window.right; ++c)
    s.model.at(c, absRow) = Cell{' ', s.attribute};
}

// The terminal window scrolling under no feature's drawing: received text
// (or local echo) leaving the window, worth keeping.
bool KeepsScrolledRow(const Screen& s) {
  return s.depth == 0 && s.window.top == kTerminalWindowTop && s.window.left == 1 &&
         s.window.right == kScreenColumns && s.window.bottom == kScreenRows;
}

void ScrollUp(Screen& s) {
  if (KeepsScrolledRow(s))
    KeepLine(s.scrollback, std::span<const Cell, kScreenColumns>(&s.model.at(1, s.window.top), kScreenColumns));
  for (int r = s.window.top; r < s.window.bottom; ++r)
    for (int c = s.window.left; c <= s.window.right; ++c)
      s.model.at(c, r) = s.model.at(c, r + 1);
  BlankRow(s, s.window.bottom);
  Touch(s);
}

void LineFeed(Screen& s) {
  if (s.model.cursorRow >= s.window.bottom) {
    ScrollUp(s);
  } else {
    ++s.model.cursorRow;
    Touch(s);
  }
}

}  // namespace

void SetWindow(Screen& s, int left, int top, int right, int bottom) {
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
  for (int r = s.window.bottom; r > s.model.cursorRow; --r)
    for (int c = s.window.left; c <= s.window.right; ++c)
      s.model.at(c, r) = s.model.at(c, r - 1);
  BlankRow(s, s.model.cursorRow);
  Touch(s);
}

void DeleteLine(Screen& s) {
  for (int r = s.model.cursorRow; r < s.window.bottom; ++r)
    for (int c = s.window.left; c <= s.window.right; ++c)
      s.model.at(c, r) = s.model.at(c, r + 1);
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
  s.attribute = static_cast<std::uint8_t>((s.attribute & 0x70) | (c & 0x8F));
}

void SetBackground(Screen& s, int b) {
  s.attribute = static_cast<std::uint8_t>((s.attribute & 0x8F) | ((b & 7) << 4));
}

void WriteGlyph(Screen& s, std::uint8_t c) {
  s.model.at(s.model.cursorColumn, s.model.cursorRow) = Cell{c, s.attribute};
  if (s.model.cursorColumn >= s.window.right) {
    s.model.cursorColumn = s.window.left;
    LineFeed(s);
  } else {
    ++s.model.cursorColumn;
  }
  Touch(s);
}

void WriteChar(Screen& s, std::uint8_t c) {
  switch (c) {
    case 7:
      ++s.pendingBells;
      return;
    case 8:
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
