// Input-line mode: typing into the status line, sending with escapes, the
// history of 16 and F8.
#include <gtest/gtest.h>

#include <string>

#include "core/input_line.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// The fixture opens the fake line, draws the labels, leaves the terminal cursor at column 12, row
// 7 and switches input-line mode on. It keeps row 1 in labels to compare once a line is sent or
// dropped.
class InputLineTest : public ::testing::Test {
 protected:
  InputLineTest() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, StatusLine);
    DrawLabelBar(tt.t.screen, StatusLabels());
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    GoTo(tt.t.screen, 12, 7);
    tt.t.core.InputLineMode = true;
    labels = tt.Row(1);
  }

  // The typed line is drawn on the status row, so after each key the cursor, the window top and
  // the attribute of the terminal window must be back as the fixture left them.
  void Type(std::string_view keys) {
    for (char k : keys) {
      HandleInputLineKey(tt.t, static_cast<std::uint8_t>(k));
      ASSERT_EQ(CursorColumn(tt.t.screen), 12) << "the terminal cursor is put back";
      ASSERT_EQ(CursorRow(tt.t.screen), 7);
      ASSERT_EQ(tt.t.screen.window.top, 2);
      ASSERT_EQ(tt.t.screen.attribute, 0x0F);
    }
  }

  std::string Status() const { return tt.Row(1); }
  static std::string Shown(std::string_view text) {
    // The status row is 80 columns wide, so the expected text is padded with blanks to that width.
    return std::string(text) + std::string(80 - text.size(), ' ');
  }

  TestTerminal tt;
  std::string labels;
};

// statusUse is Message while a line is typed or recalled and goes back to Labels after Enter or
// Escape.
TEST_F(InputLineTest, TheLineBeingTypedMustBeSeenAndTheLabelsComeBack) {
  Type("ab");
  EXPECT_EQ(tt.t.screen.model.statusUse, StatusUse::Message);
  Type("\r");
  EXPECT_EQ(tt.t.screen.model.statusUse, StatusUse::Labels);
  RecallInputLine(tt.t);
  EXPECT_EQ(tt.t.screen.model.statusUse, StatusUse::Message);
  Type("\x1b");
  EXPECT_EQ(tt.t.screen.model.statusUse, StatusUse::Labels);
}

TEST_F(InputLineTest, BackspaceEditsTheEndAndEnterSendsWithoutALineEnd) {
  Type("ab\bc");
  EXPECT_EQ(Status(), Shown("ac"));
  EXPECT_EQ(tt.Attr(1, 1), 0x31) << "blue on (light) cyan";
  EXPECT_EQ(tt.line.sent, "") << "nothing goes out before Enter";
  Type("\r");
  EXPECT_EQ(tt.line.TakeSent(), "ac");
  EXPECT_EQ(Status(), labels);
  EXPECT_EQ(tt.t.input.InputLine, "");
  EXPECT_EQ(tt.t.input.InputHistory[0], "ac");
}

TEST_F(InputLineTest, TypedEscapesAreResolvedWhenSent) {
  // The backslashes reach the line as typed and are resolved only at Enter, so the final carriage
  // return is the Enter key itself and is not sent.
  Type("m\\r1234\\r\r");
  EXPECT_EQ(tt.line.TakeSent(), "m\r1234\r");
  Type("hello\\\r");
  EXPECT_EQ(tt.line.TakeSent(), "hello") << "a trailing backslash sends nothing";
}

TEST_F(InputLineTest, ControlCharactersShowAsDotsAndAreSentAsThemselves) {
  Type("a\tb");
  EXPECT_EQ(Status(), Shown("a.b"));
  Type("\r");
  EXPECT_EQ(tt.line.TakeSent(), "a\tb");
}

struct EscapeCase {
  const char* name;
  std::string text;
  std::string sent;
};

class SendEscaped : public InputLineTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(SendEscaped, SendsTheResolvedBytes) {
  SendEscapedLine(tt.t, GetParam().text);
  EXPECT_EQ(tt.line.TakeSent(), GetParam().sent);
}

// A backslash before one of the listed lower-case letters gives that control byte. A capital
// letter or any other character stands for itself, and a lone backslash at the end is dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, SendEscaped,
    ::testing::Values(EscapeCase{"Backslash", "a\\\\b", "a\\b"},
                      EscapeCase{"Controls", "\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v"},
                      EscapeCase{"CaseCounts", "\\R\\N", "RN"},
                      EscapeCase{"OtherIsItself", "\\x\\1\\ ", "x1 "},
                      EscapeCase{"TrailingBackslash", "ok\\", "ok"},
                      EscapeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputLineTest, EscapeDropsTheLineAndKeepsItOutOfTheHistory) {
  Type("first\r");
  // Escape drops "secret": it is never sent and never stored, so a later recall still finds
  // "first".
  Type("secret");
  Type("\x1b");
  EXPECT_EQ(tt.line.TakeSent(), "first");
  EXPECT_EQ(Status(), labels);
  EXPECT_EQ(tt.t.input.InputLine, "");
  RecallInputLine(tt.t);
  EXPECT_EQ(tt.t.input.InputLine, "first");
}

TEST_F(InputLineTest, HistoryWrapsAfterSixteenLines) {
  // This sends 17 lines, line0 to line16. With 16 slots, line16 lands in slot 0 over line0, and
  // slot 1 keeps line1.
  for (int i = 0; i <= 16; ++i) Type("line" + std::to_string(i) + "\r");
  EXPECT_EQ(tt.t.input.InputHistory[0], "line16") << "the seventeenth overwrites slot 0";
  EXPECT_EQ(tt.t.input.InputHistory[1], "line1");

  // F8 walks back from the line just sent and comes round after sixteen.
  std::vector<std::string> recalled;
  // Seventeen recalls step back from the newest line through all 16 slots, so the last one comes
  // round to line16 again.
  for (int i = 0; i < 17; ++i) {
    RecallInputLine(tt.t);
    recalled.push_back(tt.t.input.InputLine);
  }
  EXPECT_EQ(recalled[0], "line16");
  EXPECT_EQ(recalled[1], "line15");
  EXPECT_EQ(recalled[15], "line1");
  EXPECT_EQ(recalled[16], "line16");
}

TEST_F(InputLineTest, RecallSwitchesTheModeOnAndTypingAppends) {
  Type("look\r");
  tt.line.TakeSent();
  tt.t.core.InputLineMode = false;
  RecallInputLine(tt.t);
  EXPECT_TRUE(tt.t.core.InputLineMode);
  EXPECT_EQ(Status(), Shown("look"));
  EXPECT_EQ(CursorColumn(tt.t.screen), 12);
  EXPECT_EQ(CursorRow(tt.t.screen), 7);
  Type(" 42\r");
  EXPECT_EQ(tt.line.TakeSent(), "look 42");
  // The recalled text is only the start of a new line: "look 42" goes into the next slot, and
  // "look" stays in slot 0.
  EXPECT_EQ(tt.t.input.InputHistory[1], "look 42");
}

TEST_F(InputLineTest, RecallOfAnEmptySlotShowsAnEmptyLine) {
  Type("typed");
  // No line has been sent yet, so the recall finds an empty slot and the pending "typed" is
  // replaced with nothing.
  RecallInputLine(tt.t);
  EXPECT_EQ(tt.t.input.InputLine, "") << "a line being typed is replaced";
  EXPECT_EQ(Status(), Shown(""));
}

TEST_F(InputLineTest, LongLinesScrollSoTheEndStaysVisible) {
  std::string text;
  for (int i = 0; i < 100; ++i) text.push_back(static_cast<char>('A' + i % 26));
  Type(text);
  EXPECT_EQ(tt.t.input.InputLine, text);
  // The line is 100 characters long. The row shows its last 79, from index 21, and then a blank
  // cell for the cursor. After one backspace 99 are left, so it shows 79 from index 20.
  EXPECT_EQ(Status(), text.substr(21) + " ");

  Type("\b");
  EXPECT_EQ(Status(), text.substr(20, 79) + " ");
  // Back below the width, the line shows from its start again.
  for (int i = 0; i < 21; ++i) Type("\b");
  // After 21 more backspaces 78 characters are left, which fit with the cursor cell, so the line
  // shows from its start again.
  EXPECT_EQ(Status(), Shown(text.substr(0, 78)));

  Type("\r");
  EXPECT_EQ(tt.line.TakeSent(), text.substr(0, 78));
}

TEST_F(InputLineTest, TheTwoHundredFiftySixthCharacterIsRefusedWithTheBell) {
  // The line holds at most 255 characters; the 256th is refused and counted in pendingBells, not
  // added.
  Type(std::string(255, 'x'));
  EXPECT_EQ(tt.t.screen.pendingBells, 0);
  Type("y");
  EXPECT_EQ(tt.t.input.InputLine, std::string(255, 'x'));
  EXPECT_EQ(tt.t.screen.pendingBells, 1);
  Type("\r");
  EXPECT_EQ(tt.line.TakeSent(), std::string(255, 'x'));
}

TEST_F(InputLineTest, PendingLineIsShownAgainOnRequest) {
  Type("half");
  DrawStatusLine(tt.t.screen);  // a feature redrew the labels
  // ShowPendingLine draws the unsent text from InputLine again over the labels.
  ShowPendingLine(tt.t);
  EXPECT_EQ(Status(), Shown("half"));
}

}  // namespace
}  // namespace corvane::testing
