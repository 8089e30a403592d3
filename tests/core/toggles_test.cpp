// The five toggles: the flag, the one-second message in the status line,
// and the screen put back as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/input_line.h"
#include "core/toggles.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

class ToggleTest : public ::testing::Test {
 protected:
  // Builds the screen a toggle meets in use: the labels on the status line, then a prompt in the
  // terminal window with normal colours.
  ToggleTest() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, StatusLine);
    DrawLabelBar(tt.t.screen, StatusLabels());
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    WriteText(tt.t.screen, "Command [TL=00:00:00]:[1] (?=Help)? ");
    // The pause pumps the line: that is when the message is on screen.
    tt.line.beforeRead = [this] { statusDuringPause = tt.Row(1); };
  }

  // Runs the toggle and checks it left everything but the flag alone.
  std::string Run(void (*toggle)(Terminal&)) {
    // Snapshot of cells, cursor, colours and clock. After the toggle, all of them except the clock
    // must be unchanged.
    const Cells before = tt.t.screen.model.cells;
    const int column = CursorColumn(tt.t.screen);
    const int row = CursorRow(tt.t.screen);
    const int attribute = tt.t.screen.attribute;
    const std::int64_t started = tt.clock.nowMs;
    toggle(tt.t);
    // The clock check shows the message stayed up for at least kToggleMessageMs of fake time.
    EXPECT_GE(tt.clock.nowMs - started, kToggleMessageMs);
    EXPECT_TRUE(tt.t.screen.model.cells == before) << "the screen is put back";
    EXPECT_EQ(CursorColumn(tt.t.screen), column);
    EXPECT_EQ(CursorRow(tt.t.screen), row);
    EXPECT_EQ(tt.t.screen.window.top, 2) << "the terminal window is current again";
    EXPECT_EQ(tt.t.screen.attribute, attribute) << "the colours are not changed";
    return statusDuringPause;
  }

  // Pads the text with blanks to the 80-column width of a row. The text must be at most 80
  // characters.
  static std::string Message(std::string_view text) {
    return std::string(text) + std::string(80 - text.size(), ' ');
  }

  TestTerminal tt;
  std::string statusDuringPause;
};

struct ToggleCase {
  const char* name;
  void (*toggle)(Terminal&);
  std::function<bool(const Terminal&)> flag;
  const char* onMessage;
  const char* offMessage;
};

class EachToggle : public ToggleTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(EachToggle, SwitchesOnAndOffWithItsMessages) {
  const ToggleCase& c = GetParam();
  // The messages expected depend on the flag's starting value: a flag that starts on gives the OFF
  // message first.
  const bool start = c.flag(tt.t);
  EXPECT_EQ(Run(c.toggle), Message(start ? c.offMessage : c.onMessage));
  EXPECT_EQ(c.flag(tt.t), !start);
  EXPECT_EQ(Run(c.toggle), Message(start ? c.onMessage : c.offMessage));
  EXPECT_EQ(c.flag(tt.t), start);
}

// One test per toggle; each is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Table, EachToggle,
    ::testing::Values(
        ToggleCase{"Stripping", ToggleStripping,
                   [](const Terminal& t) { return t.core.ReceiveMask == 127; }, " Stripping ON ",
                   " Stripping OFF "},
        ToggleCase{"Ansi", ToggleAnsi, [](const Terminal& t) { return t.ansi.AnsiEnabled; },
                   " ANSI On ", " ANSI Off "},
        ToggleCase{"Echo", ToggleEcho, [](const Terminal& t) { return t.core.LocalEcho; },
                   " ECHO On ", " ECHO Off "},
        ToggleCase{"Debug", ToggleDebug, [](const Terminal& t) { return t.core.DebugMode; },
                   " DEBUG On ", " DEBUG Off "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToggleTest, StrippingTwiceLeavesTheFullMask) {
  Run(ToggleStripping);
  // Stripping masks received bytes with 127, and turning it off again restores the full mask, 255.
  EXPECT_EQ(tt.t.core.ReceiveMask, 127);
  Run(ToggleStripping);
  EXPECT_EQ(tt.t.core.ReceiveMask, 255);
}

TEST_F(ToggleTest, AnyOtherMaskCountsAsStrippingOn) {
  // 63 is neither 127 nor 255. The toggle treats it as on, so it shows OFF and sets 255.
  tt.t.core.ReceiveMask = 63;
  EXPECT_EQ(Run(ToggleStripping), Message(" Stripping OFF "));
  EXPECT_EQ(tt.t.core.ReceiveMask, 255);
}

TEST_F(ToggleTest, MessageIsDrawnInTheColoursInForce) {
  tt.t.screen.attribute = 0x1E;  // an ANSI colour left by the remote system
  Run(ToggleEcho);
  // Replaces the fixture's hook for the second run only. Column 2 of row 1 is inside the message,
  // and it must carry the colour the remote system left.
  tt.line.beforeRead = [this] { EXPECT_EQ(tt.Attr(2, 1), 0x1E); };
  Run(ToggleEcho);
}

TEST_F(ToggleTest, InputLineOnShowsThePendingLineAndOffShowsTheLabels) {
  const std::string labels = tt.Row(1);
  tt.t.input.InputLine = "pending";
  tt.t.core.InputLineMode = false;

  ToggleInputLine(tt.t);
  EXPECT_EQ(statusDuringPause, Message(" INPUT LINE Activated "));
  EXPECT_TRUE(tt.t.core.InputLineMode);
  // With the mode on, the status line shows the pending input text instead of the labels.
  EXPECT_EQ(tt.Row(1), Message("pending"));
  EXPECT_EQ(tt.t.screen.window.top, 2);

  ToggleInputLine(tt.t);
  EXPECT_EQ(statusDuringPause, Message(" INPUT LINE Off "));
  EXPECT_FALSE(tt.t.core.InputLineMode);
  EXPECT_EQ(tt.Row(1), labels);
  EXPECT_EQ(tt.t.input.InputLine, "pending") << "switching off keeps the line";
}

TEST_F(ToggleTest, InputLineOnWithNothingPendingKeepsTheLabels) {
  const std::string labels = tt.Row(1);
  ToggleInputLine(tt.t);
  EXPECT_TRUE(tt.t.core.InputLineMode);
  // With an empty pending line the labels stay, even though the mode is now on.
  EXPECT_EQ(tt.Row(1), labels);
}

}  // namespace
}  // namespace corvane::testing
