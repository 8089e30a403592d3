// The scrollback ring: what the terminal window loses off its top is kept
// in order with its colours, the ring wraps without allocating, and the
// search finds text going back, without regard to case.
#include "screen/scrollback.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/screen.h"
#include "screen/windows.h"
#include "screen_fixture.h"

namespace corvane::testing {
namespace {

// Builds a full-width row of blanks in attr, with text copied in from column 1. Text longer than
// the row is cut.
ScrollbackRow RowOf(std::string_view text, std::uint8_t attr = 0x07) {
  ScrollbackRow row;
  row.fill(Cell{' ', attr});
  for (std::size_t i = 0; i < text.size() && i < row.size(); ++i)
    row[i] = Cell{static_cast<std::uint8_t>(text[i]), attr};
  return row;
}

// Reads the characters back and trims trailing blanks. On an all-blank row, find_last_not_of gives
// npos, and npos + 1 wraps to 0, so the result is empty.
std::string TextOf(const ScrollbackRow& row) {
  std::string text;
  for (const Cell& c : row) text.push_back(static_cast<char>(c.ch));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void Keep(Scrollback& b, std::string_view text, std::uint8_t attr = 0x07) { KeepLine(b, RowOf(text, attr)); }

// Line numbers count every line ever kept, starting from 0. EndLine is one past the newest, so an
// empty ring has both first and end at 0.
TEST(ScrollbackRing, KeepsLinesInOrderWithTheirColours) {
  Scrollback b;
  EXPECT_EQ(FirstLine(b), 0u);
  EXPECT_EQ(EndLine(b), 0u);
  Keep(b, "first", 0x1E);
  Keep(b, "second", 0x4F);
  EXPECT_EQ(EndLine(b), 2u);
  EXPECT_EQ(TextOf(LineAt(b, 0)), "first");
  EXPECT_EQ(LineAt(b, 0)[0].attr, 0x1E);
  EXPECT_EQ(TextOf(LineAt(b, 1)), "second");
  EXPECT_EQ(LineAt(b, 1)[79].attr, 0x4F);
}

TEST(ScrollbackRing, WrapsAfterFiveThousandLinesWithoutAllocating) {
  Scrollback b;
  Keep(b, "line 0");
  // Taking the buffer's address before the loop lets the test catch any reallocation while lines
  // are kept.
  const ScrollbackRow* storage = b.rows.data();
  for (int i = 1; i < 6200; ++i) Keep(b, "line " + std::to_string(i));
  EXPECT_EQ(b.rows.data(), storage) << "the ring moved: a line was kept by allocating";
  EXPECT_EQ(b.rows.size(), kScrollbackLines);
  EXPECT_EQ(EndLine(b), 6200u);
  EXPECT_EQ(FirstLine(b), 1200u);
  EXPECT_EQ(TextOf(LineAt(b, 1200)), "line 1200");
  EXPECT_EQ(TextOf(LineAt(b, 6199)), "line 6199");
}

struct SearchCase {
  const char* name;
  std::string_view text;
  std::uint64_t line;
  int column;
  std::optional<ScrollbackMatch> expected;
};

TEST(ScrollbackSearch, FindsGoingBackWithoutRegardToCase) {
  Scrollback b;
  Keep(b, "Sector  : 12 in The Federation.");    // 0
  Keep(b, "Warps to Sector(s) :  3 - 7");         // 1
  Keep(b, "sector 99, SECTOR 100, sector 101");   // 2
  Keep(b, "Command [TL=00:00:00]:[12] (?=Help)?"); // 3
  std::string edge(75, '.');
  Keep(b, edge + "Edge!");                         // 4: text up to column 80
  const SearchCase cases[] = {
      {"from past the end: the newest match, rightmost", "sector", 99, 1, ScrollbackMatch{2, 24}},
      {"left of a match on its line", "sector", 2, 24, ScrollbackMatch{2, 12}},
      {"further left", "SECTOR", 2, 12, ScrollbackMatch{2, 1}},
      {"then the older lines", "sector", 2, 1, ScrollbackMatch{1, 10}},
      {"the oldest line", "SeCtOr", 1, 10, ScrollbackMatch{0, 1}},
      {"nothing older", "sector", 0, 1, std::nullopt},
      {"punctuation matches itself", "(?=help)", 99, 1, ScrollbackMatch{3, 28}},
      {"a match ending in column 80", "edge!", 99, 1, ScrollbackMatch{4, 76}},
      {"not there at all", "Citadel", 99, 1, std::nullopt},
      {"empty text finds nothing", "", 99, 1, std::nullopt},
      {"text wider than a line", std::string_view(std::string(81, '.')), 99, 1, std::nullopt},
  };
  for (const SearchCase& c : cases)
    EXPECT_EQ(FindBackward(b, c.text, c.line, c.column), c.expected) << c.name;
}

TEST(ScrollbackSearch, LinesTheRingOverwroteAreNotFound) {
  Scrollback b;
  Keep(b, "the lost line");
  for (std::uint64_t i = 0; i < kScrollbackLines; ++i) Keep(b, "filler");
  EXPECT_EQ(FindBackward(b, "lost", EndLine(b), 1), std::nullopt);
  EXPECT_EQ(FindBackward(b, "filler", 0, 1), std::nullopt) << "a start older than the ring";
  EXPECT_EQ(FindBackward(b, "filler", EndLine(b), 1), (ScrollbackMatch{EndLine(b) - 1, 1}));
}

TEST(ScrollbackSearch, EmptyRingFindsNothing) {
  Scrollback b;
  EXPECT_EQ(FindBackward(b, "x", 0, 1), std::nullopt);
}

// ------------------------------------------------------------ the screen's hook

using ScrollbackHook = ScreenTest;

// WriteLine("") between rows, but not after row 24, fills window rows 1 to 24 with no scroll. Each
// of the next two line ends scrolls one row off the top into the ring. Row 1 was written with text
// colour 1 over normal colours' black background, so its kept attribute is 1.
TEST_F(ScrollbackHook, RowsScrollingOffTheTerminalWindowAreKept) {
  SelectWindow(screen(), StatusLine);
  DrawLabelBar(screen(), StatusLabels());
  SelectWindow(screen(), TerminalWindow);
  SetNormalColours(screen());
  for (int i = 1; i <= 24; ++i) {
    SetTextColour(screen(), i % 16);
    WriteText(screen(), "row " + std::to_string(i));
    if (i < 24) WriteLine(screen(), "");
  }
  EXPECT_EQ(EndLine(screen().scrollback), 0u) << "filling the window scrolls nothing";
  WriteLine(screen(), "");
  WriteLine(screen(), "");
  ASSERT_EQ(EndLine(screen().scrollback), 2u);
  EXPECT_EQ(TextOf(LineAt(screen().scrollback, 0)), "row 1");
  EXPECT_EQ(LineAt(screen().scrollback, 0)[0].attr, 1);
  EXPECT_EQ(TextOf(LineAt(screen().scrollback, 1)), "row 2");
  EXPECT_EQ(Text(1, 2, 5), "row 3");
}

// Lines scrolled while a screen is saved, inside a smaller window, or on the status line all stay
// out of the ring.
TEST_F(ScrollbackHook, ScrollsUnderAFeatureOrInAnotherWindowAreNotKept) {
  SelectWindow(screen(), TerminalWindow);
  SaveScreen(screen());
  for (int i = 0; i < 30; ++i) WriteLine(screen(), "a feature's own text");
  RestoreScreen(screen());
  SetWindow(screen(), 10, 5, 50, 8);
  for (int i = 0; i < 10; ++i) WriteLine(screen(), "a box");
  SelectWindow(screen(), StatusLine);
  for (int i = 0; i < 3; ++i) WriteLine(screen(), "status");
  EXPECT_EQ(EndLine(screen().scrollback), 0u);
}

}  // namespace
}  // namespace corvane::testing
