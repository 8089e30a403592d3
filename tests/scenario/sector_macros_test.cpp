// The sector macros against the practice game in the same process: a
// level diagram of a small universe, and a probe launch with its reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/practice_game_line.h"
#include "screen/windows.h"
#include "sectors/level_diagram.h"
#include "sectors/probe_launch.h"
#include "sim/game_session.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// The universe size told to the terminal equals the practice universe's size.
constexpr int kSectors = 100;

class SectorScenario : public ::testing::Test {
 protected:
  SectorScenario() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 6 * 3600'000;  // a macro left waiting fails the test
    tt.t.sectors.UniverseSize = kSectors;
    game = std::make_unique<twsim::GameSession>(universe);
    game->Start();  // the greeting is not needed: the macros begin at the prompt
    wire = std::make_unique<PracticeGameLine>(tt.line, tt.clock, *game);
  }

  // Fewest warps from the root to every sector, over the universe's own
  // (one-way where the game has one-way) warps; 0 unreached, -1 the root.
  std::map<int, int> TrueLevels(int root) const {
    // The root is marked -1 rather than 0, because 0 means unreached. Its own warps are therefore
    // set to level 1 directly instead of level[root] + 1.
    std::map<int, int> level{{root, -1}};
    std::deque<int> queue{root};
    while (!queue.empty()) {
      const int d = queue.front();
      queue.pop_front();
      for (int f : universe.At(d).warps)
        if (level.emplace(f, d == root ? 1 : level[d] + 1).second) queue.push_back(f);
    }
    return level;
  }

  TempDir dir;
  TestTerminal tt;
  twsim::Universe universe{{.seed = 7, .sectors = kSectors}};
  std::unique_ptr<twsim::GameSession> game;
  std::unique_ptr<PracticeGameLine> wire;
};

TEST_F(SectorScenario, LevelDiagramGivesEverySectorItsTrueDistance) {
  // Sector 1 is given as the root, so the file is checked against TrueLevels(1), and SMALL is the
  // name its files are written under.
  tt.console.Type("1\r\r\rSMALL\r");
  LevelDiagram(tt.t);
  ASSERT_TRUE(game->AtCommandPrompt()) << "the computer is left at the end";
  const std::map<int, int> expected = TrueLevels(1);
  std::istringstream dis(dir.Read("SMALL.DIS"));
  int lines = 0;
  // Each pair in SMALL.DIS is a sector and its level. A sector missing from the expected map must
  // carry level 0, and one pair is expected per sector.
  for (int sector, level; dis >> sector >> level; ++lines) {
    auto it = expected.find(sector);
    EXPECT_EQ(level, it == expected.end() ? 0 : it->second) << "sector " << sector;
  }
  EXPECT_EQ(lines, kSectors);
  // Every extreme sector ends a path and starts none: none of its warps
  // was read from an outward course.
  const ExtremeSectorList& x = tt.t.sectors.ExtremeSectors;
  EXPECT_GT(x.count, 0);
  // Each extreme sector takes six bytes of SMALL.EXT.
  EXPECT_EQ(dir.Read("SMALL.EXT").size(), static_cast<std::size_t>(x.count) * 6);
}

TEST_F(SectorScenario, AFullDiskEndsTheSaveWithItsReasonAndTheSessionGoesOn) {
  // Whichever report is chosen lands on a disk with no room.
  std::filesystem::create_symlink("/dev/full", "SMALL.AST");
  std::filesystem::create_symlink("/dev/full", "SMALL.SCT");
  tt.console.Type("1\r\r\rSMALL\r");
  LevelDiagram(tt.t);  // used to end the whole program with a run-time error
  EXPECT_TRUE(game->AtCommandPrompt());
  // A failed save leaves no diagram file behind.
  EXPECT_FALSE(std::filesystem::exists("SMALL.DIS"));
  EXPECT_GT(tt.t.sectors.ExtremeSectors.count, 0) << "the list in memory is still refilled";
}

TEST_F(SectorScenario, ProbeLaunchReportsDeathsPlanetsAndClassZeroPorts) {
  // Targets whose courses meet fighters, and ones that pass planets.
  std::vector<int> targets;
  std::vector<int> destroyed, planets, classZero;
  auto book = [](std::vector<int>& list, int s) {
    if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
  };
  // Up to six targets from sector 2 upward are chosen whose shortest course from sector 1 meets
  // fighters or passes a planet. Index 0 of a path is the start and is skipped.
  for (int t = 2; t <= kSectors && targets.size() < 6; ++t) {
    const std::vector<int> path = universe.ShortestPath(1, t);
    bool fighters = false, planet = false;
    for (std::size_t i = 1; i < path.size(); ++i) {
      fighters = fighters || universe.At(path[i]).fighters > 0;
      planet = planet || !universe.At(path[i]).planets.empty();
    }
    if (!fighters && !planet) continue;
    targets.push_back(t);
    // The course is walked again to build the expected reports, stopping at the first sector with
    // fighters because the probe dies there. Planets or class-zero ports beyond it are not booked,
    // and book keeps each sector once, in the order it is first met.
    for (std::size_t i = 1; i < path.size(); ++i) {
      const twsim::Sector& s = universe.At(path[i]);
      if (s.port && s.port->portClass == 0) book(classZero, path[i]);
      if (!s.planets.empty()) book(planets, path[i]);
      if (s.fighters > 0) {
        book(destroyed, path[i]);
        break;
      }
    }
  }
  ASSERT_FALSE(destroyed.empty());
  ASSERT_FALSE(planets.empty());

  std::string typed;
  for (int t : targets) typed += std::to_string(t) + "\r";
  // Each target ends with Enter, and the extra Enter ends the list.
  tt.console.Type(typed + "\r");
  std::vector<std::vector<std::string>> boxes;
  tt.console.whenEmpty = [&](FakeConsole& c) {
    for (int row = 5; row <= 20; ++row) {
      // A report box is recognised by its prompt at column 10. Its lines are rows 5 up to two rows
      // above the prompt, cut to 36 characters with trailing spaces trimmed.
      if (tt.Row(row).substr(9, 23) != "Press ENTER to continue") continue;
      std::vector<std::string> box;
      for (int r = 5; r < row - 1; ++r) {
        std::string text = tt.Row(r).substr(9, 36);
        text.erase(text.find_last_not_of(' ') + 1);
        box.push_back(text);
      }
      boxes.push_back(box);
      c.Type("\r");
      return;
    }
  };
  ProbeLaunch(tt.t);
  // Each target costs one probe from the default ten.
  EXPECT_EQ(game->ship().probes, 10 - static_cast<int>(targets.size()));
  auto asBox = [](std::string title, const std::vector<int>& sectors) {
    std::vector<std::string> box{std::move(title)};
    for (int s : sectors) box.push_back(std::to_string(s));
    return box;
  };
  std::vector<std::vector<std::string>> expected{asBox("Probes Died in These Sectors:", destroyed),
                                                 asBox("Planets Found in These Sectors:", planets)};
  // The class-zero box appears only when some course passed such a port, so it is expected only
  // then.
  if (!classZero.empty()) expected.push_back(asBox("Class Zero Ports Found:", classZero));
  EXPECT_EQ(boxes, expected);
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(SectorScenario, NoTargetSendsNothing) {
  tt.console.Type("\r");
  ProbeLaunch(tt.t);
  EXPECT_EQ(wire->sent, "");
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(SectorScenario, NoProbeLeftEndsTheLaunchWithTheGamesReason) {
  wire.reset();
  game = std::make_unique<twsim::GameSession>(universe, twsim::ShipOptions{.probes = 0});
  game->Start();
  wire = std::make_unique<PracticeGameLine>(tt.line, tt.clock, *game);
  std::string box;
  wire->whileReading = [&] {
    if (tt.Row(12).find("The game says") != std::string::npos) box = tt.Row(12);
  };
  // Two targets are typed, but the first launch is refused because the ship has no probes. Only
  // "E" goes to the game.
  tt.console.Type("5\r6\r\r");
  ProbeLaunch(tt.t);
  EXPECT_EQ(wire->sent, "E") << "no second launch";
  EXPECT_NE(box.find("\"You do not have any Ether Probes.\""), std::string::npos) << box;
  int tones = 0;
  for (const ToneRecord& r : tt.speaker.tones) tones += r.hz != 0;
  // The refusal plays nine non-silent tones.
  EXPECT_EQ(tones, 9);
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(SectorScenario, EscWhileTypingTargetsLaunchesNothing) {
  // Esc while targets are still being typed drops the whole list, so nothing is sent and all ten
  // probes stay aboard.
  tt.console.Type("5\r6\r\x1b");
  ProbeLaunch(tt.t);
  EXPECT_EQ(wire->sent, "");
  EXPECT_EQ(game->ship().probes, 10);
  EXPECT_EQ(tt.t.screen.depth, 0);
}

}  // namespace
}  // namespace corvane::testing
