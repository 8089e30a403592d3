// The help screen: its table as drawn, and the screen under it back
// exactly after any key.
#include <gtest/gtest.h>

#include <string>

#include "core/help_screen.h"
#include "core/key_table.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// The fixture puts a scene under the help screen that must come back unchanged: the status labels
// on row 1, 30 lines in 15 colours so the terminal window has scrolled, and the cursor left at
// column 17, row 9 with yellow text.
class HelpScreenTest : public ::testing::Test {
 protected:
  HelpScreenTest() {
    Screen& s = tt.t.screen;
    SelectWindow(s, StatusLine);
    DrawLabelBar(s, StatusLabels());
    SelectWindow(s, TerminalWindow);
    for (int i = 0; i < 30; ++i) {
      SetTextColour(s, 1 + i % 15);
      WriteLine(s, "Sector  : " + std::to_string(1000 + i) + " in The Federation.");
    }
    GoTo(s, 17, 9);
    SetTextColour(s, colour::Yellow);
    // The help screen waits for a key, so the first empty console is the moment it is drawn: all
    // 25 rows are copied into helpRows, then closingKeys are typed. A second empty console throws
    // KeysExhausted instead of giving more keys.
    tt.console.whenEmpty = [this](FakeConsole& c) {
      if (drawn) throw KeysExhausted();
      drawn = true;
      for (int r = 1; r <= 25; ++r) helpRows[r] = tt.Row(r);
      c.Type(closingKeys);
    };
  }

  // The cell at window column c, row r while the help was shown.
  char HelpAt(int c, int r) { return helpRows[r + 1][static_cast<std::size_t>(c - 1)]; }

  TestTerminal tt;
  bool drawn = false;
  // Indexed by screen row from 1 to 25, so slot 0 stays unused and HelpAt adds one to a window
  // row.
  std::string helpRows[26];
  std::string closingKeys = "x";
};

TEST_F(HelpScreenTest, ListsEveryKeyOfTheKeyTableAltQFirst) {
  // Taken before the help is drawn, so the test can compare row 1 while the help is up.
  const std::string statusLine = tt.Row(1);
  ShowHelpScreen(tt.t);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(helpRows[1], statusLine) << "the status line stays visible";
  EXPECT_EQ(helpRows[2].substr(0, 28), "        Corvane Help Screen ");
  // The heading starts in column 80 of the rule's row.
  EXPECT_EQ(helpRows[3], std::string(79, '\xcd') + " ");
  EXPECT_EQ(helpRows[4].substr(0, 63),
            "  Game Macros               Function Keys             Alt Keys ");
  EXPECT_EQ(helpRows[5], std::string(79, '\xcd') + " ");
  EXPECT_EQ(helpRows[6].substr(0, 26), "Alt-Q    Stop the macro   ") << "Alt-Q first";
  // The rows from 6 down are joined with newlines so each binding can be found as its name padded
  // to nine columns and then its brief text, for example "Alt-Q" and four blanks before "Stop the
  // macro".
  std::string all;
  for (int r = 6; r <= 25; ++r) all += helpRows[r] + "\n";
  for (const KeyBinding& b : KeyBindings()) {
    std::string label = KeyName(b);
    label.resize(9, ' ');
    EXPECT_NE(all.find(label + std::string(b.brief)), std::string::npos) << KeyName(b) << "\n" << all;
  }
  EXPECT_NE(all.find("Alt-B    Scrollback"), std::string::npos);
  EXPECT_NE(all.find("PgUp     Upload X/Y/ZMODEM"), std::string::npos);
  EXPECT_NE(all.find("ESC or Alt-Q stops it"), std::string::npos);
}

TEST_F(HelpScreenTest, DrawsEachPartInItsColour) {
  std::array<int, 4> attributes{};
  // This replaces the fixture's hook: it reads the attributes while the help is up, types one key
  // and then clears itself, so the next empty console finds no hook.
  tt.console.whenEmpty = [&](FakeConsole& c) {
    // A label, a macro's words, a function key's, an Alt key's.
    attributes = {tt.Attr(1, 6), tt.Attr(10, 6), tt.Attr(37, 6), tt.Attr(63, 6)};
    c.Type("x");
    tt.console.whenEmpty = nullptr;
  };
  ShowHelpScreen(tt.t);
  EXPECT_EQ(attributes, (std::array<int, 4>{colour::Yellow, colour::Green, colour::Cyan, colour::Cyan}));
}

TEST_F(HelpScreenTest, AnyKeyPutsTheScreenBackExactly) {
  // The closing keys are a letter, Enter, Escape and an extended key, which comes as two codes
  // with 0 first.
  for (std::string keys : {std::string("x"), std::string("\r"), std::string("\x1b"),
                           std::string("\0;", 2)}) {
    // drawn is reset so the hook draws and types again for each key instead of throwing.
    drawn = false;
    closingKeys = keys;
    const Cells before = tt.t.screen.model.cells;
    ShowHelpScreen(tt.t);
    EXPECT_TRUE(tt.t.screen.model.cells == before);
    EXPECT_EQ(CursorColumn(tt.t.screen), 17);
    EXPECT_EQ(CursorRow(tt.t.screen), 9);
    EXPECT_EQ(tt.t.screen.window.top, 2);
    EXPECT_EQ(tt.t.screen.attribute, 0x0F);
    EXPECT_EQ(tt.t.screen.depth, 0);
    // An empty queue shows that both codes of the extended key were read, not only its first.
    EXPECT_TRUE(tt.console.codes.empty()) << "both codes of an extended key are taken";
  }
}

}  // namespace
}  // namespace corvane::testing
