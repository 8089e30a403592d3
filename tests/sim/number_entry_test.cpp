/*
 * Tests when a typed sector number counts as finished. SectorEntryComplete is checked against a
 * table of values and universe sizes. A GameSession over a 1000-sector universe is then fed
 * digits, Enter and backspaces, and each test checks what is echoed, where the ship ends up and
 * whether the command prompt is back.
 */
#include <gtest/gtest.h>

#include "sim/game_session.h"
#include "sim_test_support.h"

namespace twsim {
namespace {

using testing::CommandPromptAt;
using testing::EndsWith;

// A number is complete once appending any digit would pass the last sector. For example, 100 of
// 1000 waits because 1000 exists, while 101 is complete because 1010 does not. Likewise 499 of
// 5000 waits (4990 fits), and 235 of 2345 is complete (2350 is too large).
TEST(NumberEntry, CompletesOnceNoFurtherDigitCouldNameASector) {
  struct Case {
    int value;
    int size;
    bool complete;
  } cases[] = {
      {1, 1000, false},   {9, 1000, false},   {10, 1000, false},  {99, 1000, false},
      {100, 1000, false},  // 1000 is still possible
      {101, 1000, true},  {123, 1000, true},  {234, 1000, true},  {391, 1000, true},
      {999, 1000, true},  {1000, 1000, true}, {10, 100, false},   {11, 100, true},
      {100, 100, true},   {500, 5000, false}, {501, 5000, true},  {499, 5000, false},
      {4999, 5000, true}, {5000, 5000, true}, {234, 2345, false}, {235, 2345, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SectorEntryComplete(c.value, c.size), c.complete) << c.value << " of " << c.size;
  }
}

// SetUp calls Start, so every test begins at the command prompt in sector 1 of a 1000-sector
// universe.
class CommandPromptNumbers : public ::testing::Test {
 protected:
  Universe universe{{1, 1000}};
  GameSession game{universe};
  void SetUp() override { game.Start(); }
};

TEST_F(CommandPromptNumbers, AShortNumberWaitsForEnter) {
  EXPECT_EQ(game.Feed("2"), "2");
  EXPECT_FALSE(game.AtCommandPrompt());
  // Enter ends the entry with CR LF, performs the move and prints the prompt at the new sector.
  std::string out = game.Feed("\r");
  EXPECT_EQ(out.substr(0, 2), "\r\n");
  EXPECT_TRUE(EndsWith(out, CommandPromptAt(2)));
  EXPECT_EQ(game.ship().sector, 2);
}

// Neither 3 nor 39 is complete, so each echoes one byte. 391 is complete (3910 > 1000), so the
// third digit moves the ship without Enter.
TEST_F(CommandPromptNumbers, AThreeDigitNumberMovesAtOnce) {
  EXPECT_EQ(game.Feed("3").size(), 1u);
  EXPECT_EQ(game.Feed("9").size(), 1u);
  std::string out = game.Feed("1");
  EXPECT_EQ(out.substr(0, 3), "1\r\n");
  EXPECT_TRUE(EndsWith(out, CommandPromptAt(game.ship().sector)));
  EXPECT_TRUE(game.AtCommandPrompt());
  EXPECT_EQ(game.ship().sector, 391);
}

TEST_F(CommandPromptNumbers, DigitsNamingNoSectorAreNotTakenAndBackspaceEdits) {
  EXPECT_EQ(game.Feed("0"), "");  // a sector number never starts with 0
  EXPECT_EQ(game.Feed("100"), "100");
  EXPECT_EQ(game.Feed("1"), "");  // 1001 is past the last sector
  // Each backspace erases one echoed digit as back, space, back. Three of them take "100" down to
  // an empty entry, so 7 then Enter moves to sector 7.
  EXPECT_EQ(game.Feed("\b"), "\b \b");
  EXPECT_EQ(game.Feed("\b\b"), "\b \b\b \b");
  EXPECT_TRUE(game.AtCommandPrompt());
  EXPECT_EQ(game.Feed("7\r").substr(0, 3), "7\r\n");
  EXPECT_EQ(game.ship().sector, 7);
}

}  // namespace
}  // namespace twsim
