// The ship's computer (course plotter, sector lists, interrogation mode,
// mine disruptors) and ether probes.

#include <gtest/gtest.h>

#include <regex>

#include "sim/game_session.h"
#include "sim/game_text.h"
#include "sim_test_support.h"

namespace twsim {
namespace {

using namespace testing;

// Each test starts with a 1000-sector universe, a session started, and "C" fed, so it begins at
// the computer prompt in sector 1.
class Computer : public ::testing::Test {
 protected:
  Universe universe{{1, 1000}};
  GameSession game{universe};
  void SetUp() override {
    game.Start();
    game.Feed("C");
  }
  // A sector far enough from 1 that the path to it has several hops.
  int FarSector() const {
    // Scans downward from 1000 and stops at the first sector above the Federation whose path from
    // sector 1 lists six sectors or more, which is five hops or more. Returns 0 if none is found,
    // which callers check with ASSERT_NE.
    for (int s = 1000; s > kFedSectors; --s) {
      if (universe.ShortestPath(1, s).size() >= 6) return s;
    }
    return 0;
  }
};

TEST_F(Computer, PlotterPrintsTheShortestPathInLightRed) {
  const int target = FarSector();
  ASSERT_NE(target, 0);
  std::string out = game.Feed("F");
  EXPECT_EQ(out, "F\r\n\r\n\x1b[0;35m<\x1b[1;37mPlot Course\x1b[0;35m>\r\n\r\n"
                 "\x1b[0;35mWhat is the starting sector [\x1b[1;33m1\x1b[0;35m] ? ");
  // Enter takes the bracketed default, so the game echoes the starting sector as 1.
  out = game.Feed("\r");
  EXPECT_EQ(out, "1\r\n\x1b[0;35mWhat is the destination sector? ");
  out = game.Feed(std::to_string(target) + "\r");
  const std::vector<int> path = universe.ShortestPath(1, target);
  // The path includes both of its ends, so hops is its size less one. Each hop costs three turns:
  // 5 hops give "5 hops, 15 turns".
  const int hops = static_cast<int>(path.size()) - 1;
  const std::vector<std::string> lines = Lines(out);
  EXPECT_EQ(lines[2], "The shortest path (" + std::to_string(hops) + " hops, " + std::to_string(3 * hops) +
                          " turns) from sector 1 to sector " + std::to_string(target) + " is:");
  // Sectors 1 to 10 are charted, the rest are bracketed; every sector is light red.
  std::string expected = "1";
  for (std::size_t i = 1; i < path.size(); ++i) {
    expected += " > ";
    // With kFedSectors at 10, the path 1, 7, 452 is written "1 > 7 > (452)".
    expected += path[i] <= kFedSectors ? std::to_string(path[i]) : "(" + std::to_string(path[i]) + ")";
    // Every sector after the first must appear right after the light-red colour code.
    EXPECT_TRUE(Contains(out, "\x1b[1;31m" + std::to_string(path[i]))) << path[i];
  }
  EXPECT_EQ(lines[3], expected);
  EXPECT_EQ(lines[4], "");
  EXPECT_TRUE(EndsWith(out, "\r\n\r\n" + ComputerPromptAt(1)));
}

TEST_F(Computer, APathThroughAnAvoidedSectorAsksToClearTheAvoids) {
  const int target = FarSector();
  // Every sector that Adjacent reports as next to the target is avoided, so the plotted course
  // meets the Avoid list. avoided is indexed by sector number.
  for (int s = 1; s <= universe.Size(); ++s) {
    if (universe.Adjacent(s, target)) game.ship().avoided[static_cast<std::size_t>(s)] = true;
  }
  std::string out = Play(game, {"F", "\r", std::to_string(target) + "\r"});
  EXPECT_TRUE(Contains(out, "\r\n\r\n\x1b[1;31mThis course passes through a sector on your Avoid list.\r\n"
                            "\x1b[0;35mDo you want to clear your Avoids? "));
  EXPECT_EQ(PromptWords(out).back(), "Avoids?");
  // N keeps the avoids and returns to the prompt, so the next plot asks again. The Y that follows
  // answers that second question and clears the list, so the third plot does not ask.
  EXPECT_EQ(game.Feed("N\r"), "N\r\n\r\n" + ComputerPromptAt(1));
  EXPECT_TRUE(Contains(Play(game, {"F", "\r", std::to_string(target) + "\r"}), "Avoid list"));
  EXPECT_TRUE(Contains(game.Feed("Y\r"), "Your Avoid list has been cleared."));
  EXPECT_FALSE(Contains(Play(game, {"F", "\r", std::to_string(target) + "\r"}), "Avoid list"));
}

TEST_F(Computer, AvoidCommandSetsAndReleasesSectors) {
  Play(game, {"V", "338\r"});
  EXPECT_TRUE(game.ship().IsAvoided(338));
  EXPECT_TRUE(Contains(StripAnsi(game.Feed("V")), "Avoided sectors: 338"));
  // Feeding "V" above left the game at the avoid prompt, so typing the same sector again releases
  // it.
  Play(game, {"338\r"});
  EXPECT_FALSE(game.ship().IsAvoided(338));
}

TEST_F(Computer, UnexploredListPausesEveryTwentyLines) {
  std::string out = game.Feed("K");
  EXPECT_TRUE(EndsWith(out, "\x1b[0;35mDisplay Explored or Unexplored sectors (E/U) \x1b[1;33m: "));
  out = game.Feed("U\r");
  // 15 sectors to a line, each right-aligned in five columns, starting at 11, the first uncharted
  // sector.
  EXPECT_TRUE(Contains(out, "U\r\n\r\n\x1b[1;32mUnexplored sectors\r\n\x1b[0;32m------------------\r\n"
                            "\x1b[1;36m   11   12   13   14   15   16   17   18   19   20   21   22   23   24   25\r\n"));
  int pauses = 0;
  // While the output ends in [Pause], Enter continues the list. Each continuation must begin with
  // CR and erase-line, so it overwrites the pause text.
  while (EndsWith(out, "\x1b[1;33m[Pause]")) {
    ++pauses;
    std::string more = game.Feed("\r");
    EXPECT_EQ(more.substr(0, 4), "\r\x1b[K");
    out += more;
  }
  EXPECT_EQ(pauses, 3);  // 990 sectors make 66 lines
  EXPECT_TRUE(EndsWith(out, "  999 1000\r\n\r\n" + ComputerPromptAt(1)));
  std::vector<int> listed;
  for (std::string line : Lines(out)) {
    // A line resumed after a pause starts with the [Pause] text, so it is cut off and the numbers
    // after it are counted.
    if (line.rfind("[Pause]", 0) == 0) line.erase(0, 7);
    // Only lines that start with a space or a digit hold sector numbers. Headings and prompts are
    // skipped.
    if (line.empty() || !(line[0] == ' ' || std::isdigit(static_cast<unsigned char>(line[0])))) continue;
    for (const std::string& w : Words(line)) listed.push_back(std::stoi(w));
  }
  ASSERT_EQ(listed.size(), 990u);
  EXPECT_EQ(listed.front(), 11);
  EXPECT_EQ(listed.back(), 1000);
}

TEST_F(Computer, ExploredListNamesChartedSectors) {
  std::string out = Play(game, {"K", "e\r"});
  EXPECT_TRUE(Contains(out, "\x1b[1;32mExplored sectors\r\n\x1b[0;32m----------------\r\n"
                            "\x1b[1;36m    1    2    3    4    5    6    7    8    9   10\r\n\r\n"));
  // An answer that is neither E nor U goes straight back to the computer prompt.
  EXPECT_TRUE(EndsWith(Play(game, {"K", "x\r"}), "x\r\n\r\n" + ComputerPromptAt(1)));
}

TEST_F(Computer, InterrogationModeReportsWarpsAndPorts) {
  EXPECT_EQ(game.Feed("^"), "\x1b[0m\r\n: ");
  std::string out = game.Feed("I");
  // Each row is a sector followed by its warps, in fixed-width columns: here sector 1 warps to 2
  // through 7.
  EXPECT_TRUE(Contains(out, "\r\n   1    2    3    4    5    6    7\r\n   2    1    3    7    8    9   10\r\n"));
  EXPECT_TRUE(EndsWith(out, "\r\n\r\n: "));
  // The echo, one row for each of the ten charted sectors, and two more lines.
  EXPECT_EQ(Lines(out).size(), 1 + 10 + 2u);

  // Ports appear once their sector is charted; special ports never do.
  const int portSector = universe.TradePairs().front().first;
  // Charting the port's sector is what makes R list it.
  game.ship().explored[static_cast<std::size_t>(portSector)] = true;
  out = game.Feed("R");
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 4u);
  // A sector number up to four digits, then three products, each with a buy mark (space or '-'),
  // an amount of up to five digits, and a percentage.
  const std::regex row(R"(^ {0,3}\d{1,4}( [ -] {0,4}\d{1,5} {1,3}\d{1,3}%){3}$)");
  EXPECT_TRUE(std::regex_match(lines[1], row)) << lines[1];
  const Port& port = *universe.At(portSector).port;
  // Columns 4 and 5 hold the first product's buy mark, " -" when the port buys it.
  EXPECT_EQ(lines[1].substr(4, 2), port.goods[0].buys ? " -" : "  ");
  EXPECT_EQ(lines[1].substr(6, 5), text::Pad(port.goods[0].amount, 5));

  EXPECT_EQ(game.Feed("Q"), "ENDINTERROG\r\n\r\n" + ComputerPromptAt(1));
}

TEST_F(Computer, AnEntryCodeOfHighBytesEntersInterrogationModeOnce) {
  // The six-byte code does what "^" does, and one Q is enough to leave, so the code entered the
  // mode only once.
  EXPECT_EQ(game.Feed("\xc1\xc2\xc3\xc4\xc5\xc6"), "\x1b[0m\r\n: ");
  EXPECT_EQ(game.Feed("Q"), "ENDINTERROG\r\n\r\n" + ComputerPromptAt(1));
}

TEST_F(Computer, MineDisruptorsClearMinesUntilNoneAreLeft) {
  game.ship().disruptors = 2;
  universe.At(7).mines = 30;
  // The ship is in sector 1, and sector 7 must count as adjacent to it for the launch to succeed.
  std::string out = game.Feed("W");
  EXPECT_TRUE(Contains(out, "\x1b[0;32mYou have \x1b[1;33m2\x1b[0;32m Mine Disruptors aboard.\r\n"
                            "\x1b[0;35mDo you wish to launch one (\x1b[1;33mY\x1b[0;35m/\x1b[1;33mN\x1b[0;35m) ? "));
  out = game.Feed("Y");
  EXPECT_EQ(out, "Y\r\n\r\n\x1b[0;35mLaunch into which adjacent sector (\x1b[1;33m0\x1b[0;35m to quit) \x1b[1;33m: ");
  out = game.Feed("7\r");
  std::vector<std::string> lines = Lines(out);
  EXPECT_EQ(lines[2], "Mine Disruptor launched into sector 7.");
  // Only the third word is checked, because the number of mines destroyed varies.
  EXPECT_EQ(Words(lines[3])[2], "destroyed");
  EXPECT_EQ(lines[4], "You have 1 Mine Disruptor left.");
  EXPECT_LT(universe.At(7).mines, 30);
  out = Play(game, {"W", "Y", "7\r"});
  EXPECT_TRUE(Contains(StripAnsi(out), "You have no Mine Disruptors left.\r\n\r\n"));
  EXPECT_TRUE(EndsWith(out, ComputerPromptAt(1)));
  EXPECT_EQ(game.ship().disruptors, 0);
  // Only adjacent sectors can be targeted.
  game.ship().disruptors = 1;
  // Sector 9 is refused, and the refusal does not use up the disruptor.
  EXPECT_TRUE(Contains(Play(game, {"W", "Y", "9\r"}), "That sector is not adjacent to this one."));
  EXPECT_EQ(game.ship().disruptors, 1);
}

class Probes : public ::testing::Test {
 protected:
  Universe universe{{1, 1000}};
  GameSession game{universe};
  // Unlike Computer, this fixture stays at the command prompt, where "E" launches a probe.
  void SetUp() override { game.Start(); }
};

TEST_F(Probes, AProbeReportsEverySectorOnItsWayAndSelfDestructs) {
  // A destination whose path meets no fighters.
  int target = 0;
  std::vector<int> path;
  // Searches downward for a sector with a path of at least four sectors and no fighters on any of
  // them, the start included. target != 0 ends the loop.
  for (int s = 1000; s > kFedSectors && target == 0; --s) {
    path = universe.ShortestPath(1, s);
    bool clear = path.size() >= 4;
    for (int p : path) clear = clear && universe.At(p).fighters == 0;
    if (clear) target = s;
  }
  ASSERT_NE(target, 0);
  std::string out = game.Feed("E");
  EXPECT_TRUE(Contains(out, "\x1b[0;32mYou have \x1b[1;33m10\x1b[0;32m Ether Probes aboard.\r\n"
                            "\x1b[0;35mPlease enter a destination for this probe \x1b[1;33m: "));
  out = game.Feed(std::to_string(target) + "\r");
  std::vector<int> entered;
  for (const std::string& line : Lines(out)) {
    const std::vector<std::string> w = Words(line);
    // A five-word line starting "Probe" reports the sector the probe entered as its fifth word.
    // These must be the path's sectors after the start, in order.
    if (w.size() == 5 && w[0] == "Probe") entered.push_back(std::stoi(w[4]));
  }
  EXPECT_EQ(entered, std::vector<int>(path.begin() + 1, path.end()));
  EXPECT_TRUE(Contains(out, "\r\n\r\n\x1b[1;31mProbe Self Destructs\r\n\r\n" + CommandPromptAt(1)));
  EXPECT_EQ(game.ship().probes, 9);
  // Every sector on the path, including the starting sector, is charted afterward.
  for (int p : path) EXPECT_TRUE(game.ship().IsExplored(p));
}

TEST_F(Probes, FightersDestroyAProbe) {
  int hostile = 0;
  // The lowest sector above the Federation with fighters, so the probe meets fighters on its way.
  for (int s = kFedSectors + 1; s <= 1000 && hostile == 0; ++s) {
    if (universe.At(s).fighters > 0) hostile = s;
  }
  ASSERT_NE(hostile, 0);
  const std::string out = Play(game, {"E", std::to_string(hostile) + "\r"});
  EXPECT_TRUE(Contains(out, "\x1b[0;35mFighters\x1b[1;33m: \x1b[1;36m"));
  EXPECT_TRUE(EndsWith(out, "\r\n\x1b[1;31mProbe Destroyed!\r\n\r\n" + CommandPromptAt(1)));
  EXPECT_FALSE(Contains(out, "Self Destructs"));
}

TEST_F(Probes, NoProbesNoLaunch) {
  game.ship().probes = 0;
  EXPECT_TRUE(EndsWith(game.Feed("E"), "You do not have any Ether Probes.\r\n\r\n" + CommandPromptAt(1)));
}

}  // namespace
}  // namespace twsim
