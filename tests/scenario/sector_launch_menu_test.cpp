// Alt-L against the practice game in the same process: the menu's keys,
// the unexplored-sector list and the mine disruptor launch.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <vector>
#include <string>

#include "fakes/practice_game_line.h"
#include "screen/windows.h"
#include "sectors/launch_menu.h"
#include "sim/game_session.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// The universe size told to the terminal matches the practice universe built below.
constexpr int kSectors = 100;
constexpr const char* kMenu = "Corvane Launch Menu";
constexpr const char* kTarget = "Sector to launch into";
// The text is matched character for character against the screen, the doubled space included.
constexpr const char* kNumber = "Number of  disruptors";

// The game is started directly, and its greeting goes nowhere because the wire's Start is never
// called. Each test therefore begins with the game at its command prompt and an empty line.
class LaunchMenuScenario : public ::testing::Test {
 protected:
  LaunchMenuScenario() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 3600'000;
    tt.t.sectors.UniverseSize = kSectors;
    game = std::make_unique<twsim::GameSession>(universe);
    game->Start();
    wire = std::make_unique<PracticeGameLine>(tt.line, tt.clock, *game);
    // The first warp out of sector 1 serves as the launch target in the tests that need one.
    neighbour = universe.At(1).warps.front();
  }

  // Types each answer once its question is on the screen, as a player
  // would: keys typed ahead while a macro runs go to the game.
  void TypeWhenAsked(std::deque<std::pair<std::string, std::string>> steps) {
    // Only the front step is looked for. Its answer is typed once, and later steps wait until
    // their own question shows on one of rows 1 to 25.
    tt.console.whenEmpty = [this, steps = std::move(steps)](FakeConsole& c) mutable {
      if (steps.empty()) return;
      for (int row = 1; row <= 25; ++row) {
        if (tt.Row(row).find(steps.front().first) == std::string::npos) continue;
        c.Type(steps.front().second);
        steps.pop_front();
        return;
      }
    };
  }

  twsim::Universe universe{{.seed = 3, .sectors = kSectors}};
  TestTerminal tt;
  std::unique_ptr<twsim::GameSession> game;
  std::unique_ptr<PracticeGameLine> wire;
  int neighbour = 0;
};

TEST_F(LaunchMenuScenario, DisruptorsAreLaunchedUntilTheGameSaysNoneAreLeft) {
  const std::string target = std::to_string(neighbour) + "\r";
  TypeWhenAsked({{kMenu, "e"}, {kTarget, target}, {kNumber, "5\r"}, {kMenu, "X"}});
  LaunchMenu(tt.t);
  // Five disruptors were asked for, but the default ship has three. After the computer is entered
  // ("C"), three "WY"+target launches go out, then "Q" once the game says none are left.
  EXPECT_EQ(wire->sent, "C" + ("WY" + target) + ("WY" + target) + ("WY" + target) + "Q");
  EXPECT_EQ(game->ship().disruptors, 0);
  EXPECT_TRUE(game->AtCommandPrompt());
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(LaunchMenuScenario, NoDisruptorsWantedOnlyVisitsTheComputer) {
  // "many" is not a number, so the count is asked for again. An answer of 0 only enters and leaves
  // the computer ("CQ"), and the three disruptors stay aboard.
  TypeWhenAsked({{kMenu, "E"}, {kTarget, std::to_string(neighbour) + "\r"}, {kNumber, "many\r"},
                 {kNumber, "0\r"}, {kMenu, "\x1b"}});
  LaunchMenu(tt.t);
  EXPECT_EQ(wire->sent, "CQ");
  EXPECT_EQ(game->ship().disruptors, 3);
}

TEST_F(LaunchMenuScenario, NoTargetSendsNothingAndOtherKeysKeepTheMenu) {
  // Every key is typed ahead: Enter gives an empty target, and Alt-Q and "z" are keys that leave
  // the menu up. The console's codes must all be used up by the time "x" closes it.
  tt.console.Type("E\r");
  tt.console.Extended(scan::AltQ);
  tt.console.Type("z");
  tt.console.Type("x");
  LaunchMenu(tt.t);
  EXPECT_EQ(wire->sent, "");
  EXPECT_EQ(tt.t.screen.depth, 0);
  EXPECT_TRUE(tt.console.codes.empty());
}

TEST_F(LaunchMenuScenario, CollectedUnknownSectorsAreTheGamesUnexploredOnes) {
  TypeWhenAsked({{kMenu, "b"}, {kMenu, "x"}});
  LaunchMenu(tt.t);
  // Collecting the unexplored sectors sends "C", then "KU" with Enter, then "Q".
  EXPECT_EQ(wire->sent, "CKU\rQ");
  int flagged = 0;
  for (int s = 1; s <= kSectors; ++s) {
    // UnknownSectors is indexed by sector number, 1 to kSectors, and each flag must equal the
    // game's own explored state.
    const bool unknown = tt.t.sectors.UnknownSectors[static_cast<std::size_t>(s)];
    EXPECT_EQ(unknown, !game->ship().IsExplored(s)) << "sector " << s;
    flagged += unknown;
  }
  EXPECT_GT(flagged, 0);
  EXPECT_TRUE(game->AtCommandPrompt());
}

TEST_F(LaunchMenuScenario, LongestDistancesCountTheUnexploredSectorsOfEachCourse) {
  TypeWhenAsked({{kMenu, "d"}, {"Press ENTER", "\r"}, {kMenu, "x"}});
  LaunchMenu(tt.t);
  const LongestShotList& shots = tt.t.sectors.LongestShots;
  // The longest-shot list holds 25 entries, indexed from 1.
  ASSERT_EQ(shots.count, 25);
  // Each distance is the course's length, the start counted: the fewest
  // warps from sector 1 plus one.
  std::set<int> distances;
  for (int i = 1; i <= shots.count; ++i) {
    const LongestShot& shot = shots.entries[static_cast<std::size_t>(i)];
    const std::vector<int> course = universe.ShortestPath(1, shot.sector);
    // Example: a target one warp from sector 1 has the course {1, target}, so its distance is 2.
    EXPECT_EQ(shot.distance, static_cast<int>(course.size())) << "sector " << shot.sector;
    distances.insert(shot.distance);
  }
  EXPECT_GT(distances.size(), 1u) << "the shots are told apart";
  EXPECT_GE(shots.entries[1].distance, shots.entries[25].distance);
  EXPECT_TRUE(game->AtCommandPrompt());
}

TEST_F(LaunchMenuScenario, NoDisruptorAboardEndsTheLaunchesAtOnce) {
  // The old wire is destroyed first, so its destructor clears the line's hooks before the new wire
  // installs its own. Made the other way round, the old destructor would wipe the new hooks, and
  // the old wire would outlive its game.
  wire.reset();
  game = std::make_unique<twsim::GameSession>(universe, twsim::ShipOptions{.disruptors = 0});
  game->Start();
  wire = std::make_unique<PracticeGameLine>(tt.line, tt.clock, *game);
  TypeWhenAsked({{kMenu, "e"}, {kTarget, std::to_string(neighbour) + "\r"}, {kNumber, "2\r"}, {kMenu, "x"}});
  LaunchMenu(tt.t);
  // With no disruptor aboard, the game never asks to confirm, so the launch ends after "W" with no
  // "Y" and no target.
  EXPECT_EQ(wire->sent, "CWQ") << "no \"Y\" to a question never asked";
  EXPECT_TRUE(game->AtCommandPrompt());
}

}  // namespace
}  // namespace corvane::testing
