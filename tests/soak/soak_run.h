#pragma once
// One run of one macro against the live practice game, in the same
// process and in virtual time: the macro is started through the key
// table, its dialogue answered, Alt-Q pressed when the scenario says (or
// when the game has waited a minute for a key that never came), and the
// run judged against the game's own record.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/game_session.h"
#include "sim/universe.h"
#include "fakes/practice_game_line.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::soak {

enum class Check { Prices, Warps, Keys, Ending, Waits };
inline constexpr Check kChecks[] = {Check::Prices, Check::Warps, Check::Keys, Check::Ending, Check::Waits};
std::string_view CheckName(Check check);

// No prompt of the game takes more keys than this from a macro: the
// longest a macro has cause to send at once is an offer or the six bytes
// of the interrogation code.
inline constexpr int kMaxKeysPerPrompt = 12;
// A macro that still runs after Alt-Q sends nothing more than a closing
// "Q" once this long has passed, and ends (its closing message shown)
// within kEndAfterAltQMs.
inline constexpr int kStopAfterAltQMs = 1000;
inline constexpr int kEndAfterAltQMs = 10'000;
// The game waiting this long for a key while the macro runs is a stall.
inline constexpr int kStallMs = 60'000;
// No macro leaves a prompt it has been shown unanswered longer than this
// (a server's inactivity warning is not far off).
inline constexpr int kLongestWaitMs = 10'000;

struct Breach {
  Check check;
  std::string detail;
};

struct RunResult {
  std::string macro;
  std::uint32_t seed = 0;
  bool endedCleanly = false;
  std::string how;  // how it ended, in words
  bool endedByItself = false;
  bool refusedAtTheEnd = false;  // the game had refused the macro's latest keys
  std::vector<Breach> breaches;
  long creditsGained = 0;
  int turnsUsed = 0;
};

class SoakRun {
 public:
  // A live universe of the seed and size; the game, in the given form,
  // starts once the scenario has set up the ship (StartGame). The later
  // form's pages before the game are answered before the macro starts.
  SoakRun(std::uint32_t seed, int sectors, twsim::GameForm form = twsim::GameForm::Classic);
  SoakRun(const SoakRun&) = delete;
  SoakRun& operator=(const SoakRun&) = delete;

  twsim::Universe& universe() { return *universe_; }
  testing::TestTerminal& terminal() { return tt_; }
  testing::TempDir& dir() { return dir_; }
  void StartGame(const twsim::ShipOptions& ship);
  twsim::GameSession& game() { return *game_; }
  const std::string& transcript() const { return wire_->transcript; }

  // What the scenario sets before Run.
  std::deque<std::string> answers;  // the dialogue's answers, each typed when a key is wanted
  std::string menuExit;             // typed once when the launch menu shows again
  std::int64_t altQAtMs = -1;       // when Alt-Q is pressed (-1: never)
  std::string warpFile;             // a level diagram's warp report to check against the universe

  // Starts the macro bound to scanCode and judges the run.
  RunResult Run(std::string_view macro, int scanCode);

 private:
  void Watch();
  void AnswerConsole(FakeConsole& c);
  void PressAltQ(std::int64_t atMs);
  void Judge(RunResult& r, bool returned, std::int64_t returnedAtMs) const;

  std::uint32_t seed_;
  twsim::GameForm form_;
  testing::TempDir dir_;
  std::unique_ptr<twsim::Universe> universe_;
  testing::TestTerminal tt_;
  std::unique_ptr<twsim::GameSession> game_;
  std::unique_ptr<PracticeGameLine> wire_;
  std::int64_t pressedAtMs_ = -1;
  std::string stalledAt_;
  std::int64_t longestWaitMs_ = 0;  // the game waiting for the macro, before Alt-Q
  std::string longestWaitAt_;
  long creditsAtStart_ = 0;
  int turnsAtStart_ = 0;
};

}  // namespace corvane::soak
