// The steal/sell macros against the practice game in the same process:
// cycles of selling and stealing at a port that buys Equipment that end
// with more credits, and a bust that ends the macro with the tune.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "macros/steal.h"
#include "fakes/practice_game_line.h"
#include "screen/windows.h"
#include "sim/game_session.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

constexpr int kEquipment = 2;  // the sim's product index
// A universe whose dice let the first thefts of each macro succeed (each
// theft within the player's reach has a 1 in 30 chance of a bust).
constexpr std::uint32_t kSeed = 5;

class StealSellScenario : public ::testing::Test {
 protected:
  StealSellScenario() {
    port = universe.PortSectors(2).front();  // BSB: buys Equipment
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 6 * 3600'000;  // a macro left waiting fails the test
    tt.console.whenEmpty = [this](FakeConsole& c) {
      if (!answers.empty()) {
        c.Type(answers.front());
        answers.pop_front();
      } else if (!stopped && stopWhen && stopWhen()) {
        stopped = true;
        sentAtStop = wire->sent.size();
        c.Extended(scan::AltQ);
      }
    };
  }

  void StartGame(twsim::ShipOptions ship) {
    ship.sector = port;
    game = std::make_unique<twsim::GameSession>(universe, ship);
    wire = std::make_unique<PracticeGameLine>(tt.line, tt.clock, *game, 100);
    wire->afterFeed = [this] {
      if (wire->lastReply.find("Success!") != std::string::npos) ++thefts;
      if (wire->lastReply.find("Busted!") != std::string::npos && sentAtBust == std::string::npos)
        sentAtBust = wire->sent.size();
    };
    wire->whileReading = [this] {
      std::string row = tt.Row(12);
      if (row.find(" Exiting STEAL Macro ") != std::string::npos) exitingBox = true;
      if (row.find(" Exiting Half-STEAL Macro ") != std::string::npos) exitingHalfBox = true;
    };
    wire->Start();
  }

  void RunThreeCycles(void (*macro)(Terminal&), std::deque<std::string> typed);

  int Tones() const {
    int n = 0;
    for (const ToneRecord& r : tt.speaker.tones) n += r.hz != 0;
    return n;
  }

  twsim::Universe universe{{kSeed, 1000}};
  int port = 0;
  TestTerminal tt;
  std::unique_ptr<twsim::GameSession> game;
  std::unique_ptr<PracticeGameLine> wire;
  std::deque<std::string> answers;
  std::function<bool()> stopWhen;
  bool stopped = false;
  std::size_t sentAtStop = 0;
  std::size_t sentAtBust = std::string::npos;
  int thefts = 0;
  bool exitingBox = false;
  bool exitingHalfBox = false;
};

// Runs a steal/sell macro with ample experience until three loads have
// been stolen and sold, then presses Alt-Q.
void StealSellScenario::RunThreeCycles(void (*macro)(Terminal&), std::deque<std::string> typed) {
  StartGame({.holds = 20, .credits = 5000, .experience = 1000});
  answers = std::move(typed);
  const long credits = game->ship().credits;
  stopWhen = [&] { return thefts >= 3 && game->ship().cargo[kEquipment] == 0 && game->AtCommandPrompt(); };

  macro(tt.t);

  EXPECT_TRUE(stopped) << "the macro ran until Alt-Q: " << wire->sent;
  EXPECT_EQ(Tones(), 0) << "no bust, no refusal";
  EXPECT_EQ(thefts, 3);
  EXPECT_TRUE(exitingBox);
  EXPECT_EQ(wire->sent.size(), sentAtStop) << "nothing sent after Alt-Q";
  EXPECT_GT(game->ship().credits, credits + 3000) << "three loads of 20 sold";
}

TEST_F(StealSellScenario, StealSellEndsWithMoreCredits) { RunThreeCycles(StealSell, {"2\r", "20\r"}); }

TEST_F(StealSellScenario, FivePointStealSellEndsWithMoreCredits) {
  RunThreeCycles(FivePointStealSell, {"BSB\r", "20\r"});
}

TEST_F(StealSellScenario, MultiStealSellEndsWithMoreCredits) {
  // Experience 400 plans thefts of all 20 holds, one before each sale.
  RunThreeCycles(MultiStealSell, {"2\r", "400\r", "20\r"});
}

TEST_F(StealSellScenario, HalfStealBeyondThePlayersReachIsBusted) {
  // The player claims no experience: one theft of all 20 holds, far more
  // than the game's 10 experience points cover.
  StartGame({.holds = 20, .credits = 5000, .experience = 10});
  answers = {"2\r", "\r", "20\r"};
  const long credits = game->ship().credits;

  HalfSteal(tt.t);

  EXPECT_FALSE(stopped);
  ASSERT_NE(sentAtBust, std::string::npos) << "busted";
  EXPECT_EQ(wire->sent, "PR\rS320\r");
  EXPECT_EQ(wire->sent.size(), sentAtBust) << "nothing sent after the bust";
  EXPECT_EQ(Tones(), 9);
  EXPECT_TRUE(exitingHalfBox);
  EXPECT_LT(game->ship().credits, credits) << "fined";
}

}  // namespace
}  // namespace corvane::testing
