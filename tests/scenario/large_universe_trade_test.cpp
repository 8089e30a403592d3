// Alt-T in a practice game of 5,000 sectors between a port above sector
// 1,000 and one of three digits (as 2414 and 224 were in the game where
// the fault was seen): at the command prompt the game takes the long
// number by itself but waits for Enter after the short one, which could
// still go on to a fourth digit.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "macros/port_model.h"
#include "macros/trade.h"
#include "fakes/practice_game_line.h"
#include "screen/windows.h"
#include "sim/game_session.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// The first neighbouring trade pair of the seed with one port above
// sector 1,000 and one of three digits whose number could go on (and does
// not begin with 1, as the short names that always took Enter did).
struct LargeAndShort {
  int large = 0;
  int shortOne = 0;
};
LargeAndShort FindPair(const twsim::Universe& u) {
  for (const auto& [a, b] : u.TradePairs()) {
    if (a >= 200 && a <= 500 && b > 1000) return {b, a};
    if (b >= 200 && b <= 500 && a > 1000) return {a, b};
  }
  return {};
}

class LargeUniverseTrade : public ::testing::TestWithParam<int> {
 protected:
  LargeUniverseTrade() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 6 * 3600'000;
    tt.t.sectors.UniverseSize = GetParam();  // the size the user gave, if any
    tt.console.whenEmpty = [this](FakeConsole& c) {
      if (!answers.empty()) {
        c.Type(answers.front());
        answers.pop_front();
      } else if (!stopped && (arrivalsAtA >= 2 || tt.clock.nowMs > 3 * 3600'000)) {
        stopped = true;
        c.Extended(scan::AltQ);
      }
    };
  }

  char ClassDigit(int sector) { return static_cast<char>('0' + universe.At(sector).port->portClass); }

  twsim::Universe universe{{7, 5000}};
  const LargeAndShort pair = FindPair(universe);
  const int kPortA = pair.large;
  const int kPortB = pair.shortOne;
  TestTerminal tt;
  std::unique_ptr<twsim::GameSession> game;
  std::unique_ptr<PracticeGameLine> wire;
  std::deque<std::string> answers;
  bool stopped = false;
  int arrivalsAtA = 0;
  int arrivalsAtB = 0;
};

TEST_P(LargeUniverseTrade, TheMacroTradesBothWaysAndEndsTheShortSectorWithEnter) {
  ASSERT_GT(kPortA, 1000) << "seed 7 has such a pair";
  PortType a(PortClassPatterns(ClassDigit(kPortA)));
  PortType b(PortClassPatterns(ClassDigit(kPortB)));
  ASSERT_GT(ComparePortTypes(a, b).traded, 0) << "the two ports trade with each other";

  game = std::make_unique<twsim::GameSession>(universe, twsim::ShipOptions{.sector = kPortA, .holds = 60,
                                                                           .credits = 20'000});
  wire = std::make_unique<PracticeGameLine>(tt.line, tt.clock, *game, 100);
  int last = kPortA;
  wire->afterFeed = [&] {
    const int sector = game->ship().sector;
    if (sector != last && sector == kPortA) ++arrivalsAtA;
    if (sector != last && sector == kPortB) ++arrivalsAtB;
    last = sector;
  };
  wire->Start();
  answers = {std::to_string(kPortA) + "\r", std::string(1, ClassDigit(kPortA)) + "\r",
             std::to_string(kPortB) + "\r", std::string(1, ClassDigit(kPortB)) + "\r", "60\r"};
  for (int p = 1; p <= kProductCount; ++p)
    if (a[static_cast<std::size_t>(p - 1)] != 'X' && a[static_cast<std::size_t>(p - 1)] != 'Y')
      answers.push_back("-1\r");
  for (int limit = 0; limit < 3; ++limit) answers.push_back("\r");  // no run limits

  PairTrade(tt.t);

  EXPECT_EQ(arrivalsAtB, 2) << "at port " << kPortB << " twice";
  EXPECT_EQ(arrivalsAtA, 2) << "and back at " << kPortA << " twice";
  EXPECT_NE(wire->sent.find(std::to_string(kPortB) + "\r"), std::string::npos);
}

// Told 5,000 sectors; told nothing (1,000), the game's prompt at the
// large port's sector shows the universe is larger.
INSTANTIATE_TEST_SUITE_P(UniverseSizeTold, LargeUniverseTrade, ::testing::Values(5000, 1000));

}  // namespace
}  // namespace corvane::testing
