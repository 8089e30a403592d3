// Boxes in the selected line style, title boxes and blanked areas.

#include "screen/boxes.h"

#include "screen/windows.h"
#include "screen_fixture.h"

namespace corvane::testing {
namespace {

using StyledBoxes = ScreenTest;

// Each int becomes one char, so glyph codes above 127 such as 201 compare byte for byte with what
// Text reads back.
std::string Codes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

TEST_F(StyledBoxes, BothStyles) {
  struct Case {
    const char* name;
    void (*select)(Screen&);
    std::string top, middle, bottom;
  };
  const Case cases[] = {
      {"double (the start-up style)", nullptr,
       Codes({'.', 201, 205, 205, 205, 187, '.'}), Codes({'.', 186, '.', '.', '.', 186, '.'}),
       Codes({'.', 200, 205, 205, 205, 188, '.'})},
      {"single", UseSingleLineBoxes,
       Codes({'.', 218, 196, 196, 196, 191, '.'}), Codes({'.', 179, '.', '.', '.', 179, '.'}),
       Codes({'.', 192, 196, 196, 196, 217, '.'})},
      {"double again", UseDoubleLineBoxes,
       Codes({'.', 201, 205, 205, 205, 187, '.'}), Codes({'.', 186, '.', '.', '.', 186, '.'}),
       Codes({'.', 200, 205, 205, 205, 188, '.'})},
  };
  // The cases run in order on one screen and the style persists between them, so the first, with
  // no selector, checks the start-up style, and the last checks that switching back works.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.select) c.select(screen());
    Fill('.');
    // Column 2, row 3, width 5, height 4: the box spans columns 2 to 6 and rows 3 to 6, and the
    // dots around it show nothing outside is touched.
    DrawBox(screen(), 2, 3, 5, 4);
    EXPECT_EQ(Text(1, 2, 7), ".......");
    EXPECT_EQ(Text(1, 3, 7), c.top);
    EXPECT_EQ(Text(1, 4, 7), c.middle);
    EXPECT_EQ(Text(1, 5, 7), c.middle);
    EXPECT_EQ(Text(1, 6, 7), c.bottom);
    EXPECT_EQ(Text(1, 7, 7), ".......");
  }
}

// Column -1 centres the box: (80 - 20) / 2 = 30, so it spans columns 30 to 49 and rows 2 to 4.
TEST_F(StyledBoxes, NegativeColumnCentres) {
  DrawBox(screen(), -1, 2, 20, 3);
  EXPECT_EQ(Ch(30, 2), 201);
  EXPECT_EQ(Ch(49, 2), 187);
  EXPECT_EQ(Ch(30, 4), 200);
}

TEST_F(StyledBoxes, FullWidthCentredBoxStartsAtColumnOne) {
  // Centring gives (80 - 80) / 2 = 0, and the box must still start at column 1.
  DrawBox(screen(), -1, 2, 80, 3);
  EXPECT_EQ(Ch(1, 2), 201);
  EXPECT_EQ(Ch(80, 2), 187);
  EXPECT_EQ(Ch(1, 3), 186);
  EXPECT_EQ(Ch(80, 3), 186);
}

TEST_F(StyledBoxes, DrawsInTheCurrentWindowAndColours) {
  SelectWindow(screen(), TerminalWindow);
  SetTextColour(screen(), colour::LightGrey);
  SetBackground(screen(), colour::Blue);
  // Coordinates are relative to the terminal window, whose rows sit one below the screen's: row 4
  // is drawn on screen row 5, and 0x17 is blue background over light grey text.
  DrawBox(screen(), 40, 4, 36, 12);
  EXPECT_EQ(Ch(40, 5), 201);
  EXPECT_EQ(Ch(75, 5), 187);
  EXPECT_EQ(Ch(40, 16), 200);
  EXPECT_EQ(Ch(75, 16), 188);
  EXPECT_EQ(Attr(40, 5), 0x17);
}

TEST_F(StyledBoxes, TitleBox) {
  Fill('.');
  // The width is the 17-character title plus two borders, 19 columns, so the box spans columns 2
  // to 20.
  TitleBox(screen(), 2, 2, "Choose Modem Port");
  EXPECT_EQ(Ch(2, 2), 201);
  EXPECT_EQ(Ch(20, 2), 187);
  EXPECT_EQ(Text(2, 3, 19), Codes({186}) + "Choose Modem Port" + Codes({186}));
  EXPECT_EQ(Ch(20, 4), 188);
  EXPECT_EQ(Ch(21, 3), '.');
}

TEST_F(StyledBoxes, CentredTitleBoxKeepsItsTitleInside) {
  Fill('.');
  TitleBox(screen(), -1, 2, "abcd");
  // Width 6: centred at column 37.
  EXPECT_EQ(Text(37, 3, 6), Codes({186}) + "abcd" + Codes({186}));
}

TEST_F(StyledBoxes, BlankAreaCoversTheRowsBelowItsTopAndTheColumnsRightOfItsLeft) {
  Fill('.');
  SelectWindow(screen(), TerminalWindow);
  // Only the inside is blanked: columns 41 to 75 and rows 5 to 15, and the cursor ends at column
  // 1, row 4 + 12 = 16.
  BlankArea(screen(), 40, 4, 36, 12);
  // Window rows 5 to 15, columns 41 to 75, are screen rows 6 to 16.
  EXPECT_EQ(Text(39, 5, 39), std::string(39, '.'));
  for (int row = 6; row <= 16; ++row)
    EXPECT_EQ(Text(39, row, 39), ".." + std::string(35, ' ') + "..") << row;
  EXPECT_EQ(Text(39, 17, 39), std::string(39, '.'));
  EXPECT_EQ(CursorColumn(screen()), 1);
  EXPECT_EQ(CursorRow(screen()), 16);
}

}  // namespace
}  // namespace corvane::testing
