// The one-line editor and the reader of numbers typed on one line.

#include "dialog/line_editor.h"

#include <cmath>
#include <vector>

#include "screen/windows.h"
#include "dialog_fixture.h"

namespace corvane::testing {
namespace {

// Press turns a negative code back into its scan code and sends it as an extended key.
constexpr int kLeft = -75;  // extended keys, written as negative scan codes
constexpr int kRight = -77;
constexpr int kF1 = -59;

class Editing : public DialogTest {
 protected:
  void Press(const std::vector<int>& codes) {
    for (int k : codes) {
      if (k < 0)
        keys().Extended(-k);
      else
        keys().Key(k);
    }
  }
  // The terminal window with the cursor at column 10, row 4 (screen row 5).
  void StartField() {
    // Dots mark cells the editor never wrote, so any blanks seen are ones it wrote itself.
    Fill('.');
    SelectWindow(screen(), TerminalWindow);
    SetNormalColours(screen());
    GoTo(screen(), 10, 4);
  }
};

// cursor is 10 plus the editing position when Enter came, not the text's end. For example, abc
// Left Left X leaves the position after X, at 12.
TEST_F(Editing, KeysToText) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string text;
    int cursor;  // column after Enter
  };
  const Case cases[] = {
      {"plain typing", {'a', 'b', 'c', 13}, "abc", 13},
      {"empty line", {13}, "", 10},
      {"overwrite inside: abc Left Left X", {'a', 'b', 'c', kLeft, kLeft, 'X', 13}, "aXc", 12},
      {"backspace inside: abc Left Backspace", {'a', 'b', 'c', kLeft, 8, 13}, "ac", 11},
      {"backspace at the end", {'a', 'b', 'c', 8, 13}, "ab", 12},
      {"backspace on nothing", {8, 8, 'x', 13}, "x", 11},
      {"left stops at the start", {'a', kLeft, kLeft, 'b', 13}, "b", 11},
      {"right stops at the end", {'a', kRight, kRight, 'b', 13}, "ab", 12},
      {"right steps over a character", {'a', 'b', 'c', kLeft, kLeft, kRight, 'X', 13}, "abX", 13},
      {"overwriting runs on into appending", {'a', 'b', 'c', kLeft, kLeft, 'X', 'Y', 'Z', 13},
       "aXYZ", 14},
      {"backspace at the start of the text does nothing", {'a', 'b', kLeft, kLeft, 8, 13}, "ab",
       10},
      {"other extended keys are ignored", {'a', kF1, 'b', 13}, "ab", 12},
      {"control codes are characters", {'a', 1, 7, 13}, "a\x01\x07", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keys().codes.clear();
    StartField();
    Press(c.keys);
    EXPECT_EQ(EditLine(dialog()), c.text);
    EXPECT_TRUE(keys().codes.empty());
    // What is on the screen is the text, and nothing after it.
    EXPECT_EQ(Text(10, 5, static_cast<int>(c.text.size())), c.text);
    const std::uint8_t after = Ch(10 + static_cast<int>(c.text.size()), 5);
    // A dot means the cell was never touched, and a blank means Backspace cleared it.
    EXPECT_TRUE(after == '.' || after == ' ') << int{after};
    EXPECT_EQ(CursorColumn(screen()), c.cursor);
    EXPECT_EQ(CursorRow(screen()), 4);
  }
}

TEST_F(Editing, BackspaceInsideClosesTheGapOnScreen) {
  StartField();
  // Left Left puts the position on c, and Backspace removes b. The tail shifts left, leaving a
  // blank where d was, and the cursor ends at 11.
  Press({'a', 'b', 'c', 'd', kLeft, kLeft, 8, 13});
  EXPECT_EQ(EditLine(dialog()), "acd");
  EXPECT_EQ(Text(9, 5, 6), ".acd .");
  EXPECT_EQ(CursorColumn(screen()), 11);
}

TEST_F(Editing, EscRubsOutTheTextAndGivesNothing) {
  StartField();
  Press({'a', 'b', 'c', 27});
  EXPECT_EQ(EditLine(dialog()), "");
  // n + 1 blanks from the start column.
  EXPECT_EQ(Text(9, 5, 6), ".    .");
  // The cursor ends after the blanks: 10 + 3 + 1 = 14.
  EXPECT_EQ(CursorColumn(screen()), 14);
  EXPECT_EQ(CursorRow(screen()), 4);
}

TEST_F(Editing, EscRubsOutAtMostThirtyFourColumns) {
  StartField();
  GoTo(screen(), 1, 4);
  Press(std::vector<int>(40, 'z'));
  keys().Key(27);
  EXPECT_EQ(EditLine(dialog()), "");
  // Forty z fill columns 1 to 40. ESC blanks columns 1 to 34, so z remains in 35 to 40 and column
  // 41 keeps its dot.
  EXPECT_EQ(Text(1, 5, 41), std::string(34, ' ') + "zzzzzz.");
}

TEST_F(Editing, TheTwoHundredFiftySixthCharacterIsRefusedWithABell) {
  StartField();
  GoTo(screen(), 1, 1);
  Press(std::vector<int>(255, 'x'));
  Press({'y', 13});
  const std::string text = EditLine(dialog());
  EXPECT_EQ(text, std::string(255, 'x'));
  // The one refusal's bell may be held by the screen or by the console, so both are counted.
  EXPECT_EQ(screen().pendingBells + keys().bells, 1);
  // The text wraps onto the following rows: 80 + 80 + 80 + 15.
  EXPECT_EQ(tt.Row(4), std::string(80, 'x'));
  EXPECT_EQ(Text(1, 5, 16), std::string(15, 'x') + ".");
}

TEST_F(Editing, ATextAcrossRowsEditsLikeOneLine) {
  StartField();
  GoTo(screen(), 78, 2);
  // "abcd" takes columns 78 to 80 and column 1 of the next row.
  Press({'a', 'b', 'c', 'd', kLeft, kLeft, 8, kRight, 'X', 13});
  EXPECT_EQ(EditLine(dialog()), "acX");
  EXPECT_EQ(Text(77, 3, 4), ".acX");
  EXPECT_EQ(Ch(1, 4), ' ');
}

TEST_F(Editing, AFullWindowRefusesMoreAndNeverScrolls) {
  Fill('.');
  SetWindow(screen(), 10, 5, 14, 6);  // ten cells
  Press({'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'A', 13});
  // Nine of the ten cells take text. Both 0 and A are refused, each with a bell, and the last cell
  // keeps its dot.
  EXPECT_EQ(EditLine(dialog()), "123456789");
  EXPECT_EQ(screen().pendingBells + keys().bells, 2);
  EXPECT_EQ(Text(10, 5, 5), "12345");
  EXPECT_EQ(Text(10, 6, 5), "6789.");
}

TEST_F(Editing, EscNeverScrollsAFullWindow) {
  Fill('.');
  SetWindow(screen(), 10, 5, 14, 6);
  Press({'1', '2', '3', '4', '5', '6', '7', '8', '9', 27});
  EXPECT_EQ(EditLine(dialog()), "");
  EXPECT_EQ(Text(10, 5, 5), "     ");
  // Only nine cells are blanked here, and row 4 above the window keeps its dots, so nothing
  // scrolled.
  EXPECT_EQ(Text(10, 6, 5), "    .");
  EXPECT_EQ(Text(10, 4, 5), ".....");
}

TEST(DecimalReals, Table) {
  struct Case {
    const char* word;
    bool valid;
    double value;
  };
  const Case cases[] = {
      {"0.95", true, 0.95},  {"1.05", true, 1.05},    {"42", true, 42},
      {"-7", true, -7},      {"+3.5", true, 3.5},     {"1e3", true, 1000},
      {"2.5E-2", true, 0.025}, {".5", true, 0.5},     {"5.", true, 5},
      {"-1.5e+2", true, -150},
      {"1.2x", false, 0},    {"", false, 0},          {"-", false, 0},
      {".", false, 0},       {"1e", false, 0},        {"e5", false, 0},
      {"1.2.3", false, 0},   {"0x10", false, 0},      {"inf", false, 0},
      {"nan", false, 0},     {"--1", false, 0},       {"1e999", false, 0},
      {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const std::optional<double> v = ParseDecimalReal(c.word);
    ASSERT_EQ(v.has_value(), c.valid);
    if (c.valid) {
      // A tolerant compare, since values such as 0.95 are not exact in binary.
      EXPECT_DOUBLE_EQ(*v, c.value);
    }
  }
}

using Numbers = Editing;

TEST_F(Numbers, TypedLinesToValues) {
  struct Case {
    const char* name;
    std::string line;
    int n;
    bool ok;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"two numbers, comma and blank", "0.95, 1.05", 2, true, {0.95, 1.05}},
      {"too few words", "0.95", 2, false, {0, 0}},
      {"empty line", "", 1, false, {0}},
      {"not a number", "1.2x", 1, false, {0}},
      {"second word not a number", "3 abc", 2, false, {0, 0}},
      {"colon, semicolon and tab delimit", "1:2;\t3", 3, true, {1, 2, 3}},
      {"words after the n-th are ignored", "7 8 junk", 2, true, {7, 8}},
      {"one number", "4.0", 1, true, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keys().codes.clear();
    StartField();
    keys().Type(c.line);
    keys().Key(13);
    // Every slot starts at 99, so the expected values show ReadNumbers writes each slot, and that
    // a failure leaves all of them 0.
    std::vector<double> values(static_cast<std::size_t>(c.n), 99.0);
    EXPECT_EQ(ReadNumbers(dialog(), values), c.ok);
    EXPECT_EQ(values, c.values);
  }
}

TEST_F(Numbers, EscGivesFalse) {
  StartField();
  keys().Type("12");
  keys().Key(27);
  double value = 5;
  EXPECT_FALSE(ReadNumbers(dialog(), std::span<double>(&value, 1)));
  // ESC clears the value to 0 as well as answering false.
  EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace corvane::testing
