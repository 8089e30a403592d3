// Alt-B's view of the lines that left the terminal window: paging, the
// search, and the main loop going on beneath it (received text goes into
// the screen model and capture as usual and shows when the view closes).
#include "core/scrollback_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/main_loop.h"
#include "core/terminal.h"
#include "fakes/fake_console.h"
#include "platform/key_codes.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

using testing::TestTerminal;

std::string Numbered(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "line %02d", n);
  return text;
}

// A status line is drawn on row 1 so tests can check that the view leaves it alone. The receive
// hook copies every raw byte into `captured`, escape sequences included.
struct ScrollbackViewTest : ::testing::Test {
  TestTerminal tt;
  std::string captured;

  void SetUp() override {
    tt.OpenLine();
    SelectWindow(tt.t.screen, StatusLine);
    DrawLabelBar(tt.t.screen, StatusLabels());
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    ClearWindow(tt.t.screen);
    tt.t.core.receiveHooks.push_back([this](Terminal&, std::uint8_t c) { captured.push_back(static_cast<char>(c)); });
  }
  // Lines "line 01" to "line 60"; 37 of them leave the window, the fifth
  // reads differently so a search has one thing to find.
  void ReceiveSixtyLines() {
    for (int i = 1; i <= 60; ++i) tt.line.Queue((i == 5 ? "Sector 4242 is here" : Numbered(i)) + "\r\n");
    Drain();
  }
  // A pass that received nothing, with the line, the serial buffer and the key queue all empty,
  // means the loop has settled. The cap turns a loop that never settles into a failure instead of
  // a hang.
  void Drain() {
    for (int i = 0; i < 100000; ++i) {
      bool received = MainLoopPass(tt.t);
      if (!received && tt.line.incoming.empty() && tt.t.serial.receive.Empty() && tt.console.codes.empty())
        return;
    }
    FAIL() << "the loop did not settle";
  }
  void Extended(int scan) {
    tt.console.Extended(scan);
    Drain();
  }
  void Type(std::string_view text) {
    tt.console.Type(text);
    Drain();
  }
  // A row as the console is shown it (1-based, trailing blanks cut).
  std::string Shown(int row) {
    const ScreenModel& m = ShownScreen(tt.t);
    std::string text;
    for (int c = 1; c <= kScreenColumns; ++c) text.push_back(static_cast<char>(m.at(c, row).ch));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

TEST_F(ScrollbackViewTest, PagesThroughTheLinesThatLeftTheWindow) {
  ReceiveSixtyLines();
  ASSERT_EQ(tt.Row(2).substr(0, 7), "line 38");
  const Cells live = tt.t.screen.model.cells;

  Extended(scan::AltB);
  ASSERT_TRUE(ScrollbackViewOpen(tt.t));
  EXPECT_EQ(Shown(2), "line 15") << "the newest 23 lines that left";
  EXPECT_EQ(Shown(24), "line 37");
  EXPECT_NE(Shown(25).find("Scrollback 15-37 of 37"), std::string::npos) << Shown(25);
  EXPECT_EQ(Shown(1), tt.Row(1).substr(0, tt.Row(1).find_last_not_of(' ') + 1)) << "the status line stays";
  EXPECT_TRUE(tt.t.screen.model.cells == live) << "the view is not drawn into the model";

  Extended(scan::PgUp);
  EXPECT_EQ(Shown(2), "line 01");
  Extended(scan::Down);
  EXPECT_EQ(Shown(2), "line 02");
  Extended(scan::PgDn);
  EXPECT_EQ(Shown(2), "line 15") << "no further than the newest page";
  Extended(scan::Up);
  EXPECT_EQ(Shown(2), "line 14");
  Extended(scan::Home);
  EXPECT_EQ(Shown(2), "line 01");
  Extended(scan::End);
  EXPECT_EQ(Shown(24), "line 37");

  Extended(scan::AltB);
  EXPECT_FALSE(ScrollbackViewOpen(tt.t));
  // Once the view closes, the shown screen is the model itself, at the same address.
  EXPECT_EQ(&ShownScreen(tt.t), &tt.t.screen.model);
}

TEST_F(ScrollbackViewTest, WhatArrivesMeanwhileIsHandledAsUsualAndShownOnLeaving) {
  ReceiveSixtyLines();
  Extended(scan::AltB);
  Extended(scan::Home);
  // Cleared so it holds only what arrives while the view is open.
  captured.clear();
  tt.line.Queue("\x1b[1;33mNews from the game\x1b[0m\r\n");
  Drain();
  EXPECT_EQ(Shown(2), "line 01") << "the view stays on its lines";
  EXPECT_EQ(captured, "\x1b[1;33mNews from the game\x1b[0m\r\n") << "captured as it arrived";
  EXPECT_EQ(tt.Row(24).substr(0, 18), "News from the game") << "interpreted into the model";
  // 0x0E comes from ESC[1;33m, interpreted into the model even though the view hides it.
  EXPECT_EQ(tt.Attr(1, 24), 0x0E);

  Type("abc\r");
  EXPECT_EQ(tt.line.TakeSent(), "") << "keys typed in the view do not go to the game";

  Type("\x1b");
  EXPECT_FALSE(ScrollbackViewOpen(tt.t));
  EXPECT_EQ(Shown(24), "News from the game");
}

TEST_F(ScrollbackViewTest, FindsTextGoingBackAndSaysWhenThereIsNoMore) {
  ReceiveSixtyLines();
  Extended(scan::AltB);
  // The search ignores case: "sector 4242" must find "Sector 4242".
  Type("/sector 4242");
  EXPECT_NE(Shown(25).find("Find: sector 4242"), std::string::npos);
  EXPECT_TRUE(ShownScreen(tt.t).cursorVisible);
  Type("\r");
  EXPECT_EQ(Shown(2), "line 01") << "the view moved to the match";
  EXPECT_EQ(Shown(6), "Sector 4242 is here");
  EXPECT_EQ(ShownScreen(tt.t).at(1, 6).attr, 0x70) << "the match stands out";
  // The match "Sector 4242" is 11 characters long, so only columns 1 to 11 are highlighted with
  // 0x70, and column 12 keeps 0x0F.
  EXPECT_EQ(ShownScreen(tt.t).at(12, 6).attr, 0x0F);
  EXPECT_FALSE(ShownScreen(tt.t).cursorVisible);

  Type("n");
  EXPECT_NE(Shown(25).find("No more \"sector 4242\""), std::string::npos) << Shown(25);

  Extended(scan::End);
  Type("/LINE 3\r");
  EXPECT_EQ(ShownScreen(tt.t).at(1, 24).attr, 0x70) << "line 37 is the newest match, in view";
  Type("n");
  EXPECT_EQ(ShownScreen(tt.t).at(1, 23).attr, 0x70) << "then line 36";

  Type("/Citadel\r");
  EXPECT_NE(Shown(25).find("Not found: \"Citadel\""), std::string::npos);

  Type("/ignored\x1b");
  EXPECT_TRUE(ScrollbackViewOpen(tt.t)) << "ESC leaves the typing, not the view";
  EXPECT_NE(Shown(25).find("Scrollback"), std::string::npos);
}

TEST_F(ScrollbackViewTest, AnEmptyScrollbackSaysSo) {
  tt.line.Queue("just one line\r\n");
  Drain();
  Extended(scan::AltB);
  EXPECT_EQ(Shown(2), " Nothing has scrolled off the window yet.");
  EXPECT_NE(Shown(25).find("Scrollback: empty"), std::string::npos);
  // With no search typed yet, `n` shows a hint instead of searching.
  Type("n");
  EXPECT_NE(Shown(25).find("Type / and the text to find."), std::string::npos);
}

}  // namespace
}  // namespace corvane
