// The session's texts as the game prints them, colours included, where
// the macros read them.

#include <gtest/gtest.h>

#include "sim/game_session.h"
#include "sim_test_support.h"

namespace twsim {
namespace {

using namespace testing;

// greeting is initialised after game, following declaration order, so Start has already run when
// each test body begins.
class SessionText : public ::testing::Test {
 protected:
  Universe universe{{1, 1000}};
  GameSession game{universe};
  std::string greeting = game.Start();
};

TEST_F(SessionText, GreetingEndsAtTheCommandPrompt) {
  EXPECT_TRUE(EndsWith(greeting, CommandPromptAt(1)));
  EXPECT_TRUE(game.AtCommandPrompt());
  // A macro waiting with terminator "?" gets the prompt's end as the single word "=Help)?".
  const std::string last = Lines(greeting).back();
  // The stripped last line ends "(?=Help)? ". The text after the first '?' is "=Help)? ", which
  // splits into the single word "=Help)?".
  EXPECT_EQ(Words(last.substr(last.find('?') + 1)), (std::vector<std::string>{"=Help)?"}));
}

TEST_F(SessionText, RedisplayIsTheGamesSectorDisplay) {
  const std::string expected =
      "D\r\n\r\n"
      "\x1b[0;35m<\x1b[1;37mRe-Display\x1b[0;35m>\r\n"
      "\r\n"
      "\x1b[1;32mSector  \x1b[1;33m: \x1b[1;36m1\x1b[0;32m in \x1b[1;34mThe Federation.\r\n"
      "\x1b[0;35mBeacon  \x1b[1;33m: \x1b[0;31mFedSpace, FedLaw Enforced\r\n"
      "\x1b[0;35mPorts   \x1b[1;33m: \x1b[1;36mSol\x1b[1;33m, \x1b[0;35mClass \x1b[1;36m0\r\n"
      "\x1b[0;35mPlanets \x1b[1;33m: \x1b[0;36m(M) Terra\r\n"
      "\x1b[1;32mWarps to Sector(s) \x1b[1;33m:  \x1b[1;36m2\x1b[0;32m - \x1b[1;36m3\x1b[0;32m - "
      "\x1b[1;36m4\x1b[0;32m - \x1b[1;36m5\x1b[0;32m - \x1b[1;36m6\x1b[0;32m - \x1b[1;36m7\r\n"
      "\r\n" +
      CommandPromptAt(1);
  EXPECT_EQ(game.Feed("D"), expected);
  // The same bytes come back for lowercase, down to the echoed letter being the uppercase D.
  EXPECT_EQ(game.Feed("d"), expected);  // commands take either case
}

TEST_F(SessionText, AWarpPrintsTheMoveAndTheNewSector) {
  const std::string out = game.Feed("6\r");
  const std::string start = "6\r\n\x1b[0;32mWarping to Sector \x1b[1;33m6\r\n\r\n\x1b[1;32mSector  ";
  EXPECT_EQ(out.substr(0, start.size()), start);
  EXPECT_TRUE(EndsWith(out, "\r\n\r\n" + CommandPromptAt(6)));
  // One warp costs kTurnsPerWarp turns from the default ship's total.
  EXPECT_EQ(game.ship().turns, ShipOptions{}.turns - kTurnsPerWarp);
}

TEST_F(SessionText, WarpsToUnexploredSectorsAreBracketed) {
  game.Feed("3\r");
  // The test requires sector 3's last warp to lie past the Federation sectors. That sector is then
  // shown in parentheses, while 1 and 2 appear plain.
  const int outward = universe.At(3).warps.back();
  ASSERT_GT(outward, kFedSectors);
  const std::string display = game.Feed("D");
  EXPECT_TRUE(Contains(display, "\x1b[0;35m(\x1b[1;36m" + std::to_string(outward) + "\x1b[0;35m)"));
  EXPECT_TRUE(Contains(display, "\x1b[1;36m1\x1b[0;32m - \x1b[1;36m2\x1b[0;32m - "));
}

TEST_F(SessionText, EnterRepeatsThePromptAndUnknownKeysAreAnswered) {
  EXPECT_EQ(game.Feed("\r"), "\r\n" + CommandPromptAt(1));
  const std::string out = game.Feed("G");
  EXPECT_EQ(out, "G\r\n\r\n\x1b[1;31mInvalid command.\r\n\r\n" + CommandPromptAt(1));
  // The length 3 is given explicitly so all three bytes are fed. None of them is echoed.
  EXPECT_EQ(game.Feed(std::string("\x01\x7f\xb0", 3)), "");  // control and high bytes are ignored
}

TEST_F(SessionText, InfoStatusAndHelpReturnToThePrompt) {
  for (const char* key : {"I", "V", "?"}) {
    const std::string out = game.Feed(key);
    EXPECT_TRUE(EndsWith(out, CommandPromptAt(1))) << key;
  }
  EXPECT_TRUE(Contains(StripAnsi(game.Feed("I")), "Credits         : 5,000"));
}

TEST_F(SessionText, QuitAsksFirst) {
  EXPECT_TRUE(EndsWith(game.Feed("Q"), ") ? "));
  EXPECT_TRUE(EndsWith(game.Feed("N"), CommandPromptAt(1)));
  game.Feed("Q");
  EXPECT_TRUE(Contains(game.Feed("Y"), "Safe travels"));
  EXPECT_TRUE(game.Finished());
  // Once the session is finished, further keys produce no output.
  EXPECT_EQ(game.Feed("D"), "");
}

TEST_F(SessionText, LineFeedsAndNulsAfterEnterAreIgnored) {
  // Telnet clients send CR LF or CR NUL for Enter.
  EXPECT_EQ(game.Feed("\r\n"), "\r\n" + CommandPromptAt(1));
  // The explicit length 2 keeps the NUL, which a C string would cut off.
  EXPECT_EQ(game.Feed(std::string("\r\0", 2)), "\r\n" + CommandPromptAt(1));
}

TEST_F(SessionText, ComputerPromptAndLeavingIt) {
  EXPECT_EQ(game.Feed("C"), "C\r\n\r\n\x1b[0;35m<\x1b[1;37mComputer activated\x1b[0;35m>\r\n\r\n" + ComputerPromptAt(1));
  // An unknown key inside the computer is answered there and returns to the computer prompt, not
  // the command prompt.
  EXPECT_EQ(game.Feed("Z"), "Z\r\n\r\n\x1b[1;31mInvalid command.\r\n\r\n" + ComputerPromptAt(1));
  EXPECT_EQ(game.Feed("Q"), "Q\r\n\r\n\x1b[0;35m<\x1b[1;37mComputer deactivated\x1b[0;35m>\r\n\r\n" + CommandPromptAt(1));
}

TEST_F(SessionText, NoPortHere) {
  game.Feed("2\r");
  EXPECT_EQ(game.Feed("P"), "P\r\n\r\n\x1b[1;31mThere is no port in this sector!\r\n\r\n" + CommandPromptAt(2));
}

// Every screen follows the game's byte rules: CR LF line ends, only colour
// and erase sequences, plain ASCII, lines that fit 79 columns.
TEST(SessionBytes, AToutOfEveryDialogueKeepsTheGamesByteRules) {
  Universe universe({5, 1000});
  // The ship starts at the first trade pair's port so the key tour can trade, rob and haggle
  // there.
  const int port = universe.TradePairs().front().first;
  GameSession game(universe, ShipOptions{.sector = port, .probes = 3});
  std::string all = game.Start();
  for (std::string_view keys : {"D", "I", "V", "?", "X", "P", "T", "\r", "\r", "\r", "\r", "\r", "\r",
                                "P", "R", "\r", "S", "3", "5\r", "\r", "C", "F", "\r", "999\r", "N\r",
                                "K", "U\r", "\r", "\r", "\r", "\r", "K", "E\r", "^", "I", "R", "Q", "W",
                                "N", "V", "\r", "?", "Q", "E", "999\r", "1\r", "P", "E", "1\r", "Q", "QN"}) {
    all += game.Feed(keys);
  }
  std::string screen;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(all[i]);
    if (c == '\n') {
      ASSERT_GT(i, 0u);
      ASSERT_EQ(all[i - 1], '\r') << "bare line feed at " << i;
    }
    ASSERT_TRUE(c == 27 || c == '\r' || c == '\n' || c == '\b' || (c >= 32 && c < 127)) << "byte " << int(c) << " at " << i;
    if (c == 27) {
      // An escape sequence runs to the first 'm' or 'K' and may hold only ESC, '[', digits and ';'
      // before it. It takes no columns, so the index jumps past it.
      std::size_t end = all.find_first_of("mK", i);
      ASSERT_NE(end, std::string::npos);
      const std::string seq = all.substr(i, end + 1 - i);
      ASSERT_EQ(seq.find_first_not_of("\x1b[0123456789;mK"), std::string::npos) << "sequence " << seq;
      i = end;
      continue;
    }
    if (c == '\r' || c == '\n') {
      // screen holds the visible bytes since the last CR or LF. Fewer than 80 means every line
      // fits in 79 columns.
      ASSERT_LT(screen.size(), 80u) << screen;
      screen.clear();
    } else {
      screen += static_cast<char>(c);
    }
  }
  EXPECT_TRUE(EndsWith(all, CommandPromptAt(game.ship().sector)));
}

}  // namespace
}  // namespace twsim
