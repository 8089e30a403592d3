// The screen model's primitives: windows, cursor, writing with wrap and
// scroll, control characters, colours, line insert and delete.

#include "screen/screen.h"

#include "screen/windows.h"
#include "screen_fixture.h"

namespace corvane::testing {
namespace {

using WindowRules = ScreenTest;

// Each case breaks one rule a window must keep: columns 1 to 80, rows 1 to 25, left not past
// right, top not past bottom. A refused window must leave both the old window and the cursor
// inside it untouched, unlike an accepted one, which homes the cursor.
TEST_F(WindowRules, BadWindowsAreIgnored) {
  struct Case {
    const char* name;
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {"left column 0", 0, 2, 80, 25},  {"top row 0", 1, 0, 80, 25},
      {"right past 80", 1, 2, 81, 25},  {"bottom past 25", 1, 2, 80, 26},
      {"left > right", 41, 2, 40, 25},  {"top > bottom", 1, 12, 80, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again on every pass so each case starts from the same window, 10,5-60,20, with the
    // cursor at window position 7,3.
    SetWindow(screen(), 10, 5, 60, 20);
    GoTo(screen(), 7, 3);
    SetWindow(screen(), c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(screen().window.left, 10);
    EXPECT_EQ(screen().window.top, 5);
    EXPECT_EQ(screen().window.right, 60);
    EXPECT_EQ(screen().window.bottom, 20);
    EXPECT_EQ(CursorColumn(screen()), 7);
    EXPECT_EQ(CursorRow(screen()), 3);
  }
}

// The model's cursor fields are absolute screen positions, so the window's top-left corner 5,5
// shows there. Width and height count both edges: 45 - 5 + 1 = 41 and 12 - 5 + 1 = 8.
TEST_F(WindowRules, SettingAWindowHomesTheCursor) {
  GoTo(screen(), 30, 12);
  SetWindow(screen(), 5, 5, 45, 12);
  EXPECT_EQ(screen().model.cursorColumn, 5);
  EXPECT_EQ(screen().model.cursorRow, 5);
  EXPECT_EQ(WindowWidth(screen()), 41);
  EXPECT_EQ(WindowHeight(screen()), 8);
}

TEST_F(WindowRules, GoToOutsideTheWindowIsIgnored) {
  SelectWindow(screen(), TerminalWindow);
  GoTo(screen(), 12, 7);
  // The terminal window spans rows 2 to 25, so valid window rows are 1 to 24. Position 80,25 would
  // be absolute row 26, and -3 is refused just like 0.
  const int outside[][2] = {{0, 1}, {1, 0}, {81, 1}, {1, 25}, {-3, 4}, {80, 25}};
  for (const auto& pos : outside) {
    GoTo(screen(), pos[0], pos[1]);
    EXPECT_EQ(CursorColumn(screen()), 12) << pos[0] << "," << pos[1];
    EXPECT_EQ(CursorRow(screen()), 7) << pos[0] << "," << pos[1];
  }
  // Window row 24 is absolute row 24 + 2 - 1 = 25, the bottom of the screen.
  GoTo(screen(), 80, 24);
  EXPECT_EQ(screen().model.cursorColumn, 80);
  EXPECT_EQ(screen().model.cursorRow, 25);
}

// The two windows used throughout. Selecting the terminal window puts window row 1 on absolute row
// 2 and gives 24 rows. The status line is row 1 alone, full width.
TEST_F(WindowRules, TheWindowTable) {
  SelectWindow(screen(), TerminalWindow);
  GoTo(screen(), 1, 1);
  EXPECT_EQ(screen().model.cursorRow, 2);
  EXPECT_EQ(WindowHeight(screen()), 24);

  SelectWindow(screen(), StatusLine);
  EXPECT_EQ(screen().model.cursorRow, 1);
  EXPECT_EQ(WindowHeight(screen()), 1);
  EXPECT_EQ(WindowWidth(screen()), 80);

  // GoToTerminal selects the terminal window and then moves within it, so window row 3 lands on
  // absolute row 4 even though the status line was selected.
  GoToTerminal(screen(), 4, 3);
  EXPECT_EQ(screen().window.top, 2);
  EXPECT_EQ(screen().model.cursorColumn, 4);
  EXPECT_EQ(screen().model.cursorRow, 4);

  SelectWindow(screen(), 3);  // no such window: nothing changes
  EXPECT_EQ(screen().window.top, 2);
  EXPECT_EQ(screen().model.cursorRow, 4);
}

using Writing = ScreenTest;

// Writing the last cell of the window's bottom row scrolls the terminal window up at once. "first
// row" on absolute row 2 is lost, "second row" moves from row 3 to row 2, "YZ" moves from row 25
// to 24, and the cursor ends at column 1 of the fresh bottom row.
TEST_F(Writing, ColumnEightyOfTheBottomRowScrollsTheTerminalWindowOnly) {
  SelectWindow(screen(), StatusLine);
  DrawLabelBar(screen(), StatusLabels());
  // Taken before any writing, so comparing it afterwards proves the scroll never touched the
  // status line.
  const std::string status = tt.Row(1);
  SelectWindow(screen(), TerminalWindow);
  SetNormalColours(screen());
  GoTo(screen(), 1, 1);
  WriteText(screen(), "first row");
  GoTo(screen(), 1, 2);
  WriteText(screen(), "second row");
  GoTo(screen(), 79, 24);
  WriteText(screen(), "YZ");

  EXPECT_EQ(tt.Row(1), status);
  EXPECT_EQ(Text(1, 2, 10), "second row");
  EXPECT_EQ(Text(79, 24, 2), "YZ");
  EXPECT_EQ(tt.Row(25), std::string(80, ' '));
  EXPECT_EQ(Attr(1, 25), 0x0F);  // the new row is blank in the current colours
  EXPECT_EQ(CursorColumn(screen()), 1);
  EXPECT_EQ(CursorRow(screen()), 24);
}

// "top" goes to window row 1 (absolute row 2), where selecting the window left the cursor. The
// wrap after column 80 of absolute row 6 only moves to column 1 of row 7, with no scroll, because
// that row is above the window's bottom.
TEST_F(Writing, WrapAboveTheBottomRowDoesNotScroll) {
  SelectWindow(screen(), TerminalWindow);
  WriteText(screen(), "top");
  GoTo(screen(), 80, 5);
  WriteText(screen(), "ab");
  EXPECT_EQ(Text(1, 2, 3), "top");
  EXPECT_EQ(Ch(80, 6), 'a');
  EXPECT_EQ(Ch(1, 7), 'b');
  EXPECT_EQ(CursorColumn(screen()), 2);
  EXPECT_EQ(CursorRow(screen()), 6);
}

// The window is 4 columns by 2 rows. Writing into its bottom-right cell scrolls at once, as at
// column 80 of the bottom row, so the bottom row holds "ij" followed by the new row's blanks
// rather than Fill's dots. The dots on rows 4 and 7 and in columns 9 and 14 show that nothing
// outside moved.
TEST_F(Writing, WrapStaysInsideASmallWindow) {
  Fill('.');
  SetWindow(screen(), 10, 5, 13, 6);
  WriteText(screen(), "abcdefghij");
  // Two rows of four: the first row scrolled away, twice.
  EXPECT_EQ(Text(9, 5, 6), ".efgh.");
  EXPECT_EQ(Text(9, 6, 6), ".ij  .");
  EXPECT_EQ(Text(9, 4, 6), "......");
  EXPECT_EQ(Text(9, 7, 6), "......");
}

// After "abcd" is written from window 1,3, the cursor is at 5,3. Each control code then only moves
// the cursor or counts a bell, and comparing all cells with the copy shows that none of them draws
// or erases anything. The bell count, window and cursor are reset on each pass, so cases don't
// carry over.
TEST_F(Writing, ControlCharacters) {
  struct Case {
    const char* name;
    std::uint8_t code;
    int column, row;  // cursor after, in the window
    int bells;
  };
  const Case cases[] = {
      {"bell: cursor stays", 7, 5, 3, 1},
      {"backspace: one left, nothing erased", 8, 4, 3, 0},
      {"carriage return: column 1", 13, 1, 3, 0},
      {"line feed: one row down, same column", 10, 5, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen().pendingBells = 0;
    SelectWindow(screen(), TerminalWindow);
    GoTo(screen(), 1, 3);
    WriteText(screen(), "abcd");
    const Cells before = screen().model.cells;
    WriteChar(screen(), c.code);
    EXPECT_EQ(CursorColumn(screen()), c.column);
    EXPECT_EQ(CursorRow(screen()), c.row);
    EXPECT_EQ(screen().pendingBells, c.bells);
    EXPECT_TRUE(screen().model.cells == before);
  }
}

// 'x' goes to absolute 10,5 and leaves the cursor at window column 2. The first backspace reaches
// column 1, the other two stay there, and 'x' survives because backspace does not erase.
TEST_F(Writing, BackspaceStopsAtColumnOne) {
  SetWindow(screen(), 10, 5, 20, 8);
  WriteChar(screen(), 'x');
  WriteText(screen(), "\b\b\b");
  EXPECT_EQ(CursorColumn(screen()), 1);
  EXPECT_EQ(Ch(10, 5), 'x');
}

// WriteGlyph puts each code on screen as a character instead of acting on it. The four codes fill
// columns 1 to 4 of absolute row 2, the cursor moves on to column 5, and no bell is counted.
TEST_F(Writing, GlyphsOfControlCodes) {
  SelectWindow(screen(), TerminalWindow);
  for (std::uint8_t c : {7, 8, 10, 13}) WriteGlyph(screen(), c);
  EXPECT_EQ(Ch(1, 2), 7);
  EXPECT_EQ(Ch(4, 2), 13);
  EXPECT_EQ(CursorColumn(screen()), 5);
  EXPECT_EQ(screen().pendingBells, 0);
}

// The text starts at window 5,1 (absolute row 2), and the line ending then brings the cursor to
// column 1 of the next window row.
TEST_F(Writing, WriteLineEndsTheLine) {
  SelectWindow(screen(), TerminalWindow);
  GoTo(screen(), 5, 1);
  WriteLine(screen(), "hello");
  EXPECT_EQ(Text(5, 2, 5), "hello");
  EXPECT_EQ(CursorColumn(screen()), 1);
  EXPECT_EQ(CursorRow(screen()), 2);
}

using Colours = ScreenTest;

// The cases show the attribute byte's layout: bits 0-3 are the text colour, bits 4-6 the
// background, bit 7 blink. SetTextColour keeps bits 0-3 and bit 7 of its value, so 143 (0x8F)
// gives blinking white, 0x7C gives 0x0C, and a value under 16 clears blink. SetBackground keeps
// three bits, so 9 becomes 1, placed in bits 4-6.
TEST_F(Colours, TextColourAndBackground) {
  struct Case {
    const char* name;
    std::uint8_t before;
    bool background;
    int value;
    std::uint8_t after;
  };
  const Case cases[] = {
      {"foreground keeps background", 0x1E, false, 4, 0x14},
      {"bright foreground", 0x10, false, 15, 0x1F},
      {"143 is blinking white", 0x10, false, 143, 0x9F},
      {"a plain colour ends blinking", 0x9F, false, 7, 0x17},
      {"only the low 4 bits and blink count", 0x00, false, 0x7C, 0x0C},
      {"background keeps foreground and blink", 0x8F, true, 4, 0xCF},
      {"background uses three bits", 0x0F, true, 9, 0x1F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen().attribute = c.before;
    if (c.background)
      SetBackground(screen(), c.value);
    else
      SetTextColour(screen(), c.value);
    EXPECT_EQ(screen().attribute, c.after);
  }
  // Prompt colours are yellow on blue, 0x1E; normal colours are bright white on black, 0x0F.
  SetPromptColours(screen());
  EXPECT_EQ(screen().attribute, 0x1E);
  SetNormalColours(screen());
  EXPECT_EQ(screen().attribute, 0x0F);
}

TEST_F(Colours, WritingAndClearingUseTheCurrentAttribute) {
  SelectWindow(screen(), TerminalWindow);
  // Yellow on blue built from the two setters gives 0x1E, the same byte SetPromptColours sets.
  SetTextColour(screen(), colour::Yellow);
  SetBackground(screen(), colour::Blue);
  WriteChar(screen(), 'a');
  EXPECT_EQ(Attr(1, 2), 0x1E);

  // A red background with the yellow text kept gives 0x4E for every blank cleared from here on.
  SetBackground(screen(), colour::Red);
  GoTo(screen(), 70, 3);
  // Clears from window column 70 of row 3 (absolute row 4) through column 80 without moving the
  // cursor. Column 69 keeps the 0x07 it started with.
  ClearToEndOfLine(screen());
  EXPECT_EQ(Attr(69, 4), 0x07);
  EXPECT_EQ(Attr(70, 4), 0x4E);
  EXPECT_EQ(Attr(80, 4), 0x4E);
  EXPECT_EQ(CursorColumn(screen()), 70);

  // Blanks all of rows 2 to 25 in the current attribute and homes the cursor to window row 1,
  // which is absolute row 2.
  ClearWindow(screen());
  EXPECT_EQ(Attr(1, 2), 0x4E);
  EXPECT_EQ(Attr(80, 25), 0x4E);
  EXPECT_EQ(Attr(1, 1), 0x07);  // the status line is outside the window
  EXPECT_EQ(screen().model.cursorRow, 2);
}

using Lines = ScreenTest;

TEST_F(Lines, InsertAndDeleteStayInsideTheWindow) {
  Fill('.');
  SetWindow(screen(), 3, 3, 6, 6);
  for (char c : std::string("abcd")) {
    WriteText(screen(), std::string(4, c));
  }
  // The last write scrolled once: rows hold b, c, d and a blank row.
  GoTo(screen(), 1, 2);
  // Window row 2 is absolute row 4. Inserting there pushes "cccc" and "dddd" down one row and
  // drops the blank bottom row.
  InsertLine(screen());
  EXPECT_EQ(Text(2, 3, 6), ".bbbb.");
  EXPECT_EQ(Text(2, 4, 6), ".    .");
  EXPECT_EQ(Text(2, 5, 6), ".cccc.");
  EXPECT_EQ(Text(2, 6, 6), ".dddd.");
  EXPECT_EQ(Text(2, 7, 6), "......");

  GoTo(screen(), 1, 1);
  // Deleting at window row 1 (absolute row 3) removes "bbbb", pulls the rest up and adds a new
  // blank bottom row. Rows 2 and 7 and columns 2 and 7 keep their dots.
  DeleteLine(screen());
  EXPECT_EQ(Text(2, 3, 6), ".    .");
  EXPECT_EQ(Text(2, 4, 6), ".cccc.");
  EXPECT_EQ(Text(2, 5, 6), ".dddd.");
  EXPECT_EQ(Text(2, 6, 6), ".    .");
  EXPECT_EQ(Text(2, 2, 6), "......");
}

// Scrolling, inserting and deleting move whole rows of cells, colours
// included, in windows of every shape; what lies outside stays. Each case
// is checked against the rows moved one cell at a time.
TEST_F(Lines, RowMovesKeepEveryCellAndItsColours) {
  enum class Op { Scroll, Insert, Delete };
  struct Case {
    Window w;
    Op op;
    int row;  // in the window: where the cursor is for insert and delete
  };
  const Window terminal{1, 2, 80, 25}, whole{1, 1, 80, 25}, band{1, 5, 80, 10},
      small{3, 3, 6, 6}, right{10, 1, 80, 25}, oneRow{1, 7, 80, 7};
  const Case cases[] = {
      {terminal, Op::Scroll, 24}, {whole, Op::Scroll, 25},  {band, Op::Scroll, 6},
      {small, Op::Scroll, 4},     {right, Op::Scroll, 25},  {oneRow, Op::Scroll, 1},
      {terminal, Op::Insert, 1},  {terminal, Op::Insert, 12}, {terminal, Op::Insert, 24},
      {band, Op::Insert, 3},      {small, Op::Insert, 2},   {right, Op::Insert, 1},
      {terminal, Op::Delete, 1},  {terminal, Op::Delete, 12}, {terminal, Op::Delete, 24},
      {band, Op::Delete, 3},      {small, Op::Delete, 2},   {right, Op::Delete, 25},
      {oneRow, Op::Insert, 1},    {oneRow, Op::Delete, 1},
  };
  const std::uint8_t blankAttr = 0x1E;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "window " << c.w.left << "," << c.w.top << "-"
                                      << c.w.right << "," << c.w.bottom << " op "
                                      << static_cast<int>(c.op) << " row " << c.row);
    ScreenModel& m = screen().model;
    // Every cell gets a letter and an attribute derived from its column and row, so a cell that
    // lands in the wrong place differs from what is expected there. For example, column 1, row 1
    // gets 'A' + 8 = 'I' with attribute 1 + 3 = 4, and the largest attribute, 80 + 75 = 155, still
    // fits a byte.
    for (int r = 1; r <= kScreenRows; ++r)
      for (int col = 1; col <= kScreenColumns; ++col)
        m.at(col, r) = Cell{static_cast<std::uint8_t>('A' + (col * 7 + r) % 26),
                            static_cast<std::uint8_t>(col + r * 3)};
    const Cells before = m.cells;
    // Cells are stored row by row, 80 to a row, indexed from 1-based positions: column 3 of row 2
    // is index 80 + 2 = 82.
    auto old = [&](int col, int r) { return before[static_cast<std::size_t>((r - 1) * kScreenColumns + col - 1)]; };

    SetWindow(screen(), c.w.left, c.w.top, c.w.right, c.w.bottom);
    // The blank rows an operation creates must come out in this attribute.
    screen().attribute = blankAttr;
    GoTo(screen(), 1, c.row);
    // For the terminal window (top 2) at window row 12, this is 13.
    const int at = c.w.top + c.row - 1;  // the cursor's absolute row
    switch (c.op) {
      // A line feed on the window's bottom row scrolls, so each Scroll case's row is its window's
      // height, e.g. 6 for rows 5-10.
      case Op::Scroll: WriteChar(screen(), 10); break;
      case Op::Insert: InsertLine(screen()); break;
      case Op::Delete: DeleteLine(screen()); break;
    }
    // The row each window row shows now: the old row it came from, or 0
    // for a new blank row.
    auto source = [&](int r) {
      switch (c.op) {
        // After a scroll, each row shows the one below it, and the bottom row is new.
        case Op::Scroll: return r < c.w.bottom ? r + 1 : 0;
        // Example: for the band (rows 5-10) at window row 3, at is 7. Rows 5-6 stay, row 7 is
        // blank, rows 8-10 show old rows 7-9, and old row 10 is gone.
        case Op::Insert: return r < at ? r : r == at ? 0 : r - 1;
        // Delete mirrors insert: from the cursor row down, each row shows the one below and the
        // bottom is blank. In the one-row window, every operation just blanks the row.
        case Op::Delete: return r < at ? r : r < c.w.bottom ? r + 1 : 0;
      }
      return r;
    };
    // Counts wrong cells. Only the first three are named, so one bad case cannot flood the output,
    // but the total is still checked.
    int wrong = 0;
    for (int r = 1; r <= kScreenRows; ++r)
      for (int col = 1; col <= kScreenColumns; ++col) {
        // The window's columns bound the move too: in the window starting at column 10, columns 1
        // to 9 keep their old cells on every row.
        const bool inside = r >= c.w.top && r <= c.w.bottom && col >= c.w.left && col <= c.w.right;
        Cell want = old(col, r);
        if (inside) want = source(r) == 0 ? Cell{' ', blankAttr} : old(col, source(r));
        if (m.at(col, r) != want && ++wrong <= 3)
          ADD_FAILURE() << "cell " << col << "," << r;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace corvane::testing
