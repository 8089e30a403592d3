// The fixed layout: saved-screen stack, label bar and status line, single
// boxes and rules.

#include "screen/windows.h"

#include "core/terminal.h"
#include "screen_fixture.h"

namespace corvane::testing {
namespace {

using SavedScreens = ScreenTest;

// With nothing saved, restoring leaves the depth at 0 and the screen as it was.
TEST_F(SavedScreens, RestoreAtDepthZeroChangesNothing) {
  Fill('x');
  RestoreScreen(screen());
  EXPECT_EQ(screen().depth, 0);
  EXPECT_EQ(tt.Row(10), std::string(80, 'x'));
}

// Each level fills the screen with its own digit before saving, so each restore can be checked by
// which digit comes back. The depth counts all six saves.
TEST_F(SavedScreens, SixNestedSavesThenSixRestores) {
  for (int level = 1; level <= 6; ++level) {
    Fill(static_cast<std::uint8_t>('0' + level));
    SaveScreen(screen());
    EXPECT_EQ(screen().depth, level);
  }
  Fill('x');
  // The sixth save stored nothing: its restore leaves the screen alone.
  RestoreScreen(screen());
  EXPECT_EQ(screen().depth, 5);
  EXPECT_EQ(tt.Row(25), std::string(80, 'x'));
  // Restoring from depth 5 brings back the '5' screen, and so on down to the '1' screen at depth
  // 0.
  for (int level = 5; level >= 1; --level) {
    RestoreScreen(screen());
    EXPECT_EQ(screen().depth, level - 1);
    EXPECT_EQ(tt.Row(1), std::string(80, static_cast<char>('0' + level)));
    EXPECT_EQ(tt.Row(25), std::string(80, static_cast<char>('0' + level)));
  }
  // A further restore at depth 0 changes nothing, and the '1' screen stays.
  RestoreScreen(screen());
  EXPECT_EQ(screen().depth, 0);
  EXPECT_EQ(tt.Row(1), std::string(80, '1'));
}

TEST_F(SavedScreens, SaveKeepsCellsAndAttributesButNotWindowColoursOrCursor) {
  SelectWindow(screen(), TerminalWindow);
  SetPromptColours(screen());
  GoTo(screen(), 7, 9);
  WriteText(screen(), "kept");
  const Cells before = screen().model.cells;
  // After "kept" is written from window 7,9, the cursor is at 11,9, and SaveScreen hands back that
  // position in window coordinates.
  const CursorPosition saved = SaveScreen(screen());
  EXPECT_EQ(saved.column, 11);
  EXPECT_EQ(saved.row, 9);

  BoxedWindow(screen(), 5, 5, 45, 12);
  SetNormalColours(screen());
  ClearWindow(screen());
  WriteText(screen(), "feature window");
  RestoreScreen(screen());

  EXPECT_TRUE(screen().model.cells == before);
  // Window, colours and cursor are the caller's to put back.
  EXPECT_EQ(screen().window.left, 5);
  // The left edge 5 is BoxedWindow's and 0x0F is SetNormalColours'; the restore left both in
  // place.
  EXPECT_EQ(screen().attribute, 0x0F);
  SelectWindow(screen(), TerminalWindow);
  // Window row 9 of the terminal window is absolute row 10.
  GoTo(screen(), saved.column, saved.row);
  EXPECT_EQ(screen().model.cursorColumn, 11);
  EXPECT_EQ(screen().model.cursorRow, 10);
}

// Five saves fill the store. The sixth keeps no screen, but it still returns the cursor, here
// window 3,4, and still raises the depth to 6.
TEST_F(SavedScreens, ASaveBeyondTheFifthHandsBackTheCursor) {
  for (int i = 0; i < 5; ++i) SaveScreen(screen());
  SelectWindow(screen(), TerminalWindow);
  GoTo(screen(), 3, 4);
  const CursorPosition p = SaveScreen(screen());
  EXPECT_EQ(p.column, 3);
  EXPECT_EQ(p.row, 4);
  EXPECT_EQ(screen().depth, 6);
}

using StatusBar = ScreenTest;

constexpr std::string_view kBarText =
    " F1-Help  F2-Open  F3-Close  F4-Save  F5-CIM     PgUp-Upload  PgDn-DnLoad ";
// 'h': drawn light cyan; everything else white, all on blue.
constexpr std::string_view kBarHighlight =
    " hh       hh       hh        hh       hh         hhhh         hhhh        ";

TEST_F(StatusBar, LabelBarTextAndAttributes) {
  // The text is 74 characters; columns 75 to 80 are padded with blanks.
  ASSERT_EQ(kBarText.size(), 74u);
  SelectWindow(screen(), StatusLine);
  DrawLabelBar(screen(), StatusLabels());
  EXPECT_EQ(tt.Row(1), std::string(kBarText) + std::string(6, ' '));
  // Columns past 74 have no mark and must be plain white on blue, 0x1F; marked columns are 0x1B.
  for (int column = 1; column <= 80; ++column) {
    const bool highlighted =
        column <= 74 && kBarHighlight[static_cast<std::size_t>(column - 1)] == 'h';
    EXPECT_EQ(Attr(column, 1), highlighted ? 0x1B : 0x1F) << "column " << column;
  }
}

// DrawStatusLine redraws the labels on row 1 while the terminal window is in use. It then leaves
// the terminal window selected with its cursor where it was, and the attribute at normal colours,
// 0x0F, not the prompt colours set before. Row 2 keeps its dots, so only row 1 is drawn.
TEST_F(StatusBar, StatusLineKeepsTheTerminalCursor) {
  Fill('.');
  GoToTerminal(screen(), 33, 17);
  SetPromptColours(screen());
  DrawStatusLine(screen());
  EXPECT_EQ(tt.Row(1).substr(0, 74), kBarText);
  EXPECT_EQ(tt.Row(2), std::string(80, '.'));
  EXPECT_EQ(screen().window.top, 2);
  EXPECT_EQ(screen().attribute, 0x0F);
  EXPECT_EQ(CursorColumn(screen()), 33);
  EXPECT_EQ(CursorRow(screen()), 17);
}

// What the status line holds, for a host one row short: the labels, a
// title, a message; a saved screen brings back what its status line held.
TEST_F(StatusBar, TheStatusLineSaysWhatItHolds) {
  // Selecting the status line alone already marks it as holding a title.
  SelectWindow(screen(), StatusLine);
  EXPECT_EQ(screen().model.statusUse, StatusUse::Title) << "a banner or title follows";
  DrawLabelBar(screen(), StatusLabels());
  EXPECT_EQ(screen().model.statusUse, StatusUse::Labels);
  SaveScreen(screen());
  SelectStatusMessage(screen());
  WriteText(screen(), " ANSI Off ");
  EXPECT_EQ(screen().model.statusUse, StatusUse::Message);
  // The restored screen brings back Labels, the use recorded when it was saved, replacing Message.
  RestoreScreen(screen());
  EXPECT_EQ(screen().model.statusUse, StatusUse::Labels);
}

using SimpleBoxes = ScreenTest;

// The style is set to Double first, so the test shows SingleBox ignores it. The window is the
// whole screen, so the frame takes absolute columns 3 to 8 and rows 4 to 6. The four cells inside
// keep their dots, and rows 3 and 7 are untouched.
TEST_F(SimpleBoxes, SingleBoxIsAlwaysSingleLine) {
  Fill('.');
  screen().boxStyle = BoxStyle::Double;
  SetWindow(screen(), 1, 1, 80, 25);
  SingleBox(screen(), 3, 4, 8, 6);
  const std::string top{'.', '\xDA', '\xC4', '\xC4', '\xC4', '\xC4', '\xBF', '.'};
  const std::string mid{'.', '\xB3', '.', '.', '.', '.', '\xB3', '.'};
  const std::string bottom{'.', '\xC0', '\xC4', '\xC4', '\xC4', '\xC4', '\xD9', '.'};
  EXPECT_EQ(Text(2, 3, 8), "........");
  EXPECT_EQ(Text(2, 4, 8), top);
  EXPECT_EQ(Text(2, 5, 8), mid);
  EXPECT_EQ(Text(2, 6, 8), bottom);
  EXPECT_EQ(Text(2, 7, 8), "........");
}

// The frame sits one cell outside the area, on columns 4 and 46 and rows 4 and 13. The area itself
// becomes the window, with the cursor homed to its corner 5,5.
TEST_F(SimpleBoxes, BoxedWindowFramesTheAreaAndBecomesTheWindow) {
  Fill('.');
  SelectWindow(screen(), TerminalWindow);
  BoxedWindow(screen(), 5, 5, 45, 12);
  EXPECT_EQ(Ch(4, 4), 218);
  EXPECT_EQ(Ch(46, 4), 191);
  EXPECT_EQ(Ch(4, 13), 192);
  EXPECT_EQ(Ch(46, 13), 217);
  EXPECT_EQ(Ch(4, 8), 179);
  EXPECT_EQ(Ch(46, 8), 179);
  EXPECT_EQ(Ch(5, 5), '.');  // the inside is the caller's to clear
  EXPECT_EQ(screen().window.left, 5);
  EXPECT_EQ(screen().window.top, 5);
  EXPECT_EQ(screen().window.right, 45);
  EXPECT_EQ(screen().window.bottom, 12);
  EXPECT_EQ(screen().model.cursorColumn, 5);
  EXPECT_EQ(screen().model.cursorRow, 5);
}

// Both styles draw a rule on window row 1 (absolute row 2) across columns 1 to 79, each with its
// own character. Column 80 is left alone, and the cursor stops at window 80,1.
TEST_F(SimpleBoxes, HorizontalRules) {
  for (int style : {1, 2}) {
    SCOPED_TRACE(style);
    Fill('.');
    SelectWindow(screen(), TerminalWindow);
    HorizontalRule(screen(), style, 1);
    const char rule = style == 1 ? '\xC4' : '\xCD';
    EXPECT_EQ(tt.Row(2), std::string(79, rule) + ".");
    EXPECT_EQ(CursorColumn(screen()), 80);
    EXPECT_EQ(CursorRow(screen()), 1);
  }
}

}  // namespace
}  // namespace corvane::testing
