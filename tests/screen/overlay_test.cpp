// A feature's window over the terminal: what closing it puts back, on every
// way out of the feature.

#include "screen/overlay.h"

#include <stdexcept>
#include <utility>

#include "screen_fixture.h"

namespace corvane::testing {
namespace {

using Overlays = ScreenTest;

struct Opener {
  Window window;
  int column;
  int row;
  std::uint8_t attribute;
};

// The player is in the terminal window at 7,9 in yellow on blue; the
// feature draws in a boxed window of its own in other colours.
Opener OpenInTerminal(Screen& s) {
  SelectWindow(s, TerminalWindow);
  SetPromptColours(s);
  GoTo(s, 7, 9);
  return Opener{s.window, 7, 9, s.attribute};
}

void DrawFeature(Screen& s) {
  BoxedWindow(s, 5, 5, 45, 20);
  SetTextColour(s, colour::LightRed);
  SetBackground(s, colour::Black);
  ClearWindow(s);
  WriteText(s, "feature window");
}

TEST_F(Overlays, WhatClosingPutsBack) {
  struct Case {
    const char* name;
    AfterOverlay after;
    bool terminalWindow;  // else the feature's window stays selected
    bool cursorBack;
    bool normalColours;  // else the feature's colours stay
  };
  const Case cases[] = {
      {"screen only", AfterOverlay::ScreenOnly, false, false, false},
      {"cursor", AfterOverlay::Cursor, false, true, false},
      {"terminal window", AfterOverlay::TerminalWindow, true, true, false},
      {"terminal window, normal colours", AfterOverlay::TerminalNormal, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill('.');
    const Opener opener = OpenInTerminal(screen());
    const Cells before = screen().model.cells;
    {
      Overlay window(screen(), c.after);
      EXPECT_EQ(window.Cursor().column, 7);
      EXPECT_EQ(window.Cursor().row, 9);
      DrawFeature(screen());
    }
    EXPECT_TRUE(screen().model.cells == before);
    EXPECT_EQ(screen().depth, 0);
    EXPECT_EQ(screen().window.top, c.terminalWindow ? opener.window.top : 5);
    EXPECT_EQ(screen().window.left, c.terminalWindow ? opener.window.left : 5);
    if (c.cursorBack) {  // in whichever window is selected then
      EXPECT_EQ(CursorColumn(screen()), 7);
      EXPECT_EQ(CursorRow(screen()), 9);
    }
    EXPECT_EQ(screen().attribute, c.normalColours ? 0x0F : 0x0C);
  }
}

TEST_F(Overlays, AFeatureLeftByAnExceptionStillPutsTheScreenBack) {
  Fill('.');
  OpenInTerminal(screen());
  const Cells before = screen().model.cells;
  try {
    Overlay window(screen());
    DrawFeature(screen());
    throw std::runtime_error("the feature gave up");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(screen().model.cells == before);
  EXPECT_EQ(screen().depth, 0);
  EXPECT_EQ(screen().window.top, kTerminalWindowTop);
  EXPECT_EQ(CursorColumn(screen()), 7);
  EXPECT_EQ(CursorRow(screen()), 9);
}

TEST_F(Overlays, ClosedOnceWhateverTheCallsAndHandOvers) {
  Fill('.');
  OpenInTerminal(screen());
  const Cells before = screen().model.cells;
  SaveScreen(screen());  // an outer window stays open throughout
  {
    Overlay first(screen());
    DrawFeature(screen());
    Overlay handedOn(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    handedOn.Close();
    handedOn.Close();
    EXPECT_EQ(screen().depth, 1);
  }
  EXPECT_EQ(screen().depth, 1);
  RestoreScreen(screen());
  EXPECT_TRUE(screen().model.cells == before);
}

TEST_F(Overlays, ReopenedAfterAnotherFeatureHadTheScreen) {
  Fill('.');
  OpenInTerminal(screen());
  Overlay menu(screen());
  DrawFeature(screen());
  menu.Close();
  // Another feature moves the cursor and leaves its mark on the terminal.
  GoToTerminal(screen(), 3, 4);
  WriteText(screen(), "x");
  const Cells between = screen().model.cells;
  menu.Reopen();
  EXPECT_EQ(menu.Cursor().column, 4);
  EXPECT_EQ(menu.Cursor().row, 4);
  DrawFeature(screen());
  menu.Close();
  EXPECT_TRUE(screen().model.cells == between);
  EXPECT_EQ(CursorColumn(screen()), 4);
  EXPECT_EQ(screen().depth, 0);
}

}  // namespace
}  // namespace corvane::testing
