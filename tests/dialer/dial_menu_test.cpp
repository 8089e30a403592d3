// The directory menu and Shift-F1: the items' dots, the bottom-row banner,
// what a single dial sends, and the screen given back as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialer/dial_file.h"
#include "dialer/dial_menu.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

struct ItemCase {
  int position;
  std::string name;
  std::string number;
  std::string item;
};

TEST(DialMenuItem, DotsLineTheNumbersUpAfterTheThirtyFifthCharacter) {
  const std::vector<ItemCase> cases = {
      {3, "Abcdefghij", "555-0003", "3 Abcdefghij" + std::string(23, '.') + "555-0003"},
      {12, "Abcdefghij", "555-0012", "12 Abcdefghij" + std::string(22, '.') + "555-0012"},
      {1, std::string(33, 'n'), "9", "1 " + std::string(33, 'n') + "9"},   // exactly full
      {1, std::string(32, 'n'), "9", "1 " + std::string(32, 'n') + ".9"},  // one dot
      {2, std::string(40, 'n'), "9", "2 " + std::string(40, 'n') + "9"},   // too long: none
  };
  for (const ItemCase& c : cases)
    EXPECT_EQ(DialMenuItem(c.position, DialEntry{c.name, c.number}), c.item) << c.name;
}

struct DialMenu : ::testing::Test {
  testing::TestTerminal tt;
  Terminal& t = tt.t;

  DialMenu() {
    tt.OpenLine();
    ParseDialDirectory({"INIT", "DIAL;ATDP", "Night Owl BBS;555-1212", "Abcdefghij;555-0003"},
                       t.dial);
    SelectWindow(t.screen, TerminalWindow);
    SetNormalColours(t.screen);
    WriteText(t.screen, "game text");
  }
};

TEST_F(DialMenu, ShowsTheEntriesAndTheBuiltInBoardOnTheBottomRow) {
  std::vector<std::string> rows;
  std::string banner;
  int numberAttr = 0;
  int boxCorner = 0;
  tt.console.whenEmpty = [&](FakeConsole& c) {
    for (int row = 4; row <= 6; ++row) rows.push_back(tt.Row(row).substr(3, 45));
    banner = tt.Row(25);
    numberAttr = tt.Attr(3 + static_cast<int>(std::string(BuiltInBoard::name).size()) + 2, 25);
    boxCorner = t.screen.model.at(2, 3).ch;
    c.Type("\x1b");
  };
  EXPECT_EQ(ChooseDialEntry(t), 0);

  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(0, 2 + std::string(BuiltInBoard::name).size()),
            std::string("1 ") + BuiltInBoard::name);
  EXPECT_EQ(rows[1], "2 Night Owl BBS" + std::string(20, '.') + "555-1212  ");
  EXPECT_EQ(rows[2], "3 Abcdefghij" + std::string(23, '.') + "555-0003  ");
  EXPECT_EQ(boxCorner, 218);  // single-line box while the directory shows
  // The banner starts where it was written: it never ran into the last
  // column, which would have scrolled the one-row window away.
  EXPECT_EQ(banner.substr(0, 2 + std::string(BuiltInBoard::name).size()),
            std::string("  ") + BuiltInBoard::name);
  EXPECT_NE(banner.find(BuiltInBoard::number), std::string::npos);
  EXPECT_EQ(banner.back(), ' ');
  EXPECT_EQ(numberAttr, 0xCF);  // blinking white on red
}

TEST_F(DialMenu, DialOnceSendsPrefixBlankNumberAndCarriageReturn) {
  const Cells before = t.screen.model.cells;
  tt.console.Type("3\r");
  DialOnce(t);
  EXPECT_EQ(tt.line.TakeSent(), "ATDP 555-0003\r");

  EXPECT_EQ(t.screen.model.cells, before);
  EXPECT_EQ(t.screen.depth, 0);
  EXPECT_EQ(t.screen.boxStyle, BoxStyle::Double);
  EXPECT_EQ(t.screen.attribute, 0x0F);
  EXPECT_EQ(CursorColumn(t.screen), 10);  // after "game text"
  EXPECT_EQ(CursorRow(t.screen), 1);

  tt.console.Extended(80);  // Down to entry 2, then Enter
  tt.console.Type("\r");
  DialOnce(t);
  EXPECT_EQ(tt.line.TakeSent(), "ATDP 555-1212\r");
}

TEST_F(DialMenu, EscapeDialsNothing) {
  const Cells before = t.screen.model.cells;
  tt.console.Type("\x1b");
  DialOnce(t);
  EXPECT_EQ(tt.line.sent, "");
  EXPECT_EQ(t.screen.model.cells, before);
  EXPECT_EQ(t.screen.boxStyle, BoxStyle::Double);
}

}  // namespace
}  // namespace corvane
