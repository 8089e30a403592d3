// The directory menu and Shift-F1: the items' dots, the bottom-row banner,
// what a single dial sends, and the screen given back as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialer/dial_file.h"
#include "dialer/dial_menu.h"
#include "dialog/scroll_menu.h"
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


// A directory longer than the short menu scrolls: the first entries show
// in a box of 20, the keys move the pointer and the box follows it, the
// bottom border says which entries show, and the banner follows the
// pointer. Each step: the keys, then where the pointer is and what shows.
TEST(DialMenuScroll, ALongDirectoryScrollsWithArrowsAndPages) {
  testing::TestTerminal tt;
  Terminal& t = tt.t;
  tt.OpenLine();
  std::vector<std::string> lines{"INIT", "DIAL"};
  for (int i = 2; i <= 45; ++i) lines.push_back("Board " + std::to_string(i) + ";555-" + std::to_string(1000 + i));
  ParseDialDirectory(lines, t.dial);
  ASSERT_EQ(t.dial.count, 45);
  SelectWindow(t.screen, TerminalWindow);

  constexpr int kUp = 72, kDown = 80, kPageUp = 73, kPageDown = 81, kHome = 71, kEnd = 79;
  struct Step {
    std::vector<int> keys;
    int pointerAt;   // the entry the pointer is on
    int firstShown;  // the entry on the box's first row
    std::string border;
  };
  const std::vector<Step> steps = {
      {{}, 1, 1, " 1-20 of 45 "},  // as it opens
      {{kUp}, 45, 26, " 26-45 of 45 "},  // wraps to the end
      {{kDown}, 1, 1, " 1-20 of 45 "},   // and back to the start
      {{kPageDown}, 21, 2, " 2-21 of 45 "},
      {{kDown, kDown}, 23, 4, " 4-23 of 45 "},
      {{kPageUp}, 3, 3, " 3-22 of 45 "},
      {{kEnd}, 45, 26, " 26-45 of 45 "},
      {{kPageDown}, 45, 26, " 26-45 of 45 "},
      {{kHome}, 1, 1, " 1-20 of 45 "},
  };
  struct Seen {
    int pointerRow = 0;
    std::string firstRow;
    std::string bottomBorder;
    std::string banner;
  };
  std::vector<Seen> seen;
  // Each time the keys run out: what shows, then the next step's keys.
  tt.console.whenEmpty = [&](FakeConsole& c) {
    Seen now;
    for (int row = 4; row <= 23; ++row)
      if (t.screen.model.at(3, row).ch == 16) now.pointerRow = row;
    now.firstRow = tt.Row(4).substr(3, 40);
    now.bottomBorder = tt.Row(24).substr(2, 40);
    now.banner = tt.Row(25);
    seen.push_back(now);
    if (seen.size() == steps.size()) {
      c.Type("\x1b");
      return;
    }
    for (int key : steps[seen.size()].keys) c.Extended(key);
  };
  EXPECT_EQ(ChooseDialEntry(t), 0);
  ASSERT_EQ(seen.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    const Seen& got = seen[i];
    SCOPED_TRACE("step " + std::to_string(i));
    const std::string first = step.firstShown == 1 ? std::string("1 ") + BuiltInBoard::name
                                                   : std::to_string(step.firstShown) + " Board " +
                                                         std::to_string(step.firstShown);
    EXPECT_EQ(got.firstRow.substr(0, first.size()), first);
    EXPECT_EQ(got.pointerRow, 4 + step.pointerAt - step.firstShown);
    EXPECT_NE(got.bottomBorder.find(step.border), std::string::npos) << got.bottomBorder;
    const std::string name = step.pointerAt == 1 ? BuiltInBoard::name : "Board " + std::to_string(step.pointerAt);
    EXPECT_EQ(got.banner.substr(0, name.size() + 2), "  " + name) << got.banner;
  }
}

// Typing an entry's number and Enter picks it, past the first screenful
// too; Enter alone picks the one the pointer is on.
TEST(DialMenuScroll, AnEntryIsPickedByItsNumberOrByEnter) {
  struct Case {
    std::vector<int> extended;
    std::string typed;
    int chosen;
  };
  const std::vector<Case> cases = {
      {{}, "37\r", 37},
      {{}, "\r", 1},
      {{81, 80}, "\r", 22},
      {{}, "99\r\r", 1},  // no such entry: the typing is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    testing::TestTerminal tt;
    tt.OpenLine();
    std::vector<std::string> lines{"INIT", "DIAL"};
    for (int i = 2; i <= 40; ++i) lines.push_back("Board " + std::to_string(i) + ";" + std::to_string(i));
    ParseDialDirectory(lines, tt.t.dial);
    for (int key : c.extended) tt.console.Extended(key);
    tt.console.Type(c.typed);
    EXPECT_EQ(ChooseDialEntry(tt.t), c.chosen);
  }
}

TEST(DialMenuScroll, TheBoxKeepsThePointerInViewWithLeastMovement) {
  struct Case {
    int top, marked, rows, count, want;
  };
  for (const Case& c : {Case{1, 1, 20, 45, 1}, Case{1, 20, 20, 45, 1}, Case{1, 21, 20, 45, 2},
                        Case{10, 5, 20, 45, 5}, Case{1, 45, 20, 45, 26}, Case{30, 40, 20, 45, 26},
                        Case{1, 3, 20, 5, 1}}) {
    EXPECT_EQ(ScrolledTop(c.top, c.marked, c.rows, c.count), c.want)
        << c.top << " " << c.marked << " " << c.rows << " " << c.count;
  }
}

}  // namespace
}  // namespace corvane
