// Alt-W against a scripted ship computer over a small fixture graph, in
// virtual time: the courses plotted, the keys sent, the files written.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/terminal.h"
#include "fake_computer.h"
#include "screen/windows.h"
#include "sectors/interrogation_code.h"
#include "sectors/level_diagram.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

using Plots = std::vector<std::pair<int, int>>;

// 1 -> 2, 3; 2 -> 4; 3 -> 4, 5; 4 -> 6; 5 -> 1, 7; 6 -> 2, 5; 7 -> 8; 8 -> 5.
const FakeComputer::Graph kGraph = {{1, {2, 3}}, {2, {4}}, {3, {4, 5}}, {4, {6}},
                                    {5, {1, 7}}, {6, {2, 5}}, {7, {8}}, {8, {5}}};

class LevelDiagramTest : public ::testing::Test {
 protected:
  // game is built from tt.line, so tt must stay declared before game. Every test runs in an
  // 8-sector universe with all sectors explored and an hour of virtual time.
  LevelDiagramTest() : game(tt.line, kGraph, 8) {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 3600'000;
    tt.t.sectors.UniverseSize = 8;
    for (int s = 1; s <= 8; ++s) game.explored.insert(s);
    // Presses Alt-Q once, the first time input runs out while stopWhen is set and true; stopped
    // lets a test tell a stopped run from one that ended by itself.
    tt.console.whenEmpty = [this](FakeConsole& c) {
      if (!stopped && stopWhen && stopWhen()) {
        stopped = true;
        c.Extended(scan::AltQ);
      }
    };
  }

  TempDir dir;
  TestTerminal tt;
  FakeComputer game;
  std::function<bool()> stopWhen;
  bool stopped = false;
};

TEST_F(LevelDiagramTest, SkippingTheReportPlotsOutwardThenHomeFromThePendingSectors) {
  game.explored.erase(3);  // shown as (3) in paths
  // Root 1, two Enters, then the file name; with the report skipped every sector is found by
  // plotting.
  tt.console.Type("1\r\r\rMAP.TXT\r");
  LevelDiagram(tt.t);
  // Outward plots from the root to each other sector, then plots home from 6 and 8, whose warps
  // out no outward path showed.
  EXPECT_EQ(game.plots, (Plots{{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {6, 1}, {8, 1}}));
  EXPECT_EQ(game.sent.substr(0, 6), "CF1\r2\r") << "no interrogation code when the report is skipped";
  EXPECT_EQ(game.sent.back(), 'Q');
  // Warps appear in the order paths revealed them: 5 lists 7 (from 1 > 3 > 5 > 7) before 1 (from 6
  // > 5 > 1), and 3 lists only 5 because the path to 4 runs through 2.
  EXPECT_EQ(dir.Read("MAP.AST"),
            ":\r\n   1    2    3\r\n   2    4\r\n   3    5\r\n   4    6\r\n   5    7    1\r\n"
            "   6    5\r\n   7    8\r\n   8    5\r\n\r\n: ENDINTERROG\r\n");
  // Levels are hop counts from root 1, with -1 marking the root itself.
  EXPECT_EQ(dir.Read("MAP.DIS"),
            "   1   -1\r\n   2    1\r\n   3    1\r\n   4    2\r\n   5    2\r\n   6    3\r\n   7    3\r\n   8    4\r\n");
  // The .EXT file holds the two sectors plotted home, 6 and 8.
  EXPECT_EQ(dir.Read("MAP.EXT"), "   6\r\n   8\r\n");
  const ExtremeSectorList& x = tt.t.sectors.ExtremeSectors;
  EXPECT_EQ(x.count, 2);
  // next is 1, so the refilled list is used from its first entry.
  EXPECT_EQ(x.next, 1);
  EXPECT_EQ(x.entries[1], 6);
  EXPECT_EQ(x.entries[2], 8);
}

TEST_F(LevelDiagramTest, TheEndNamesTheFilesWrittenAndWhatTheyHold) {
  std::string box;
  // Keeps rows 11 to 16 whenever they hold the closing box's heading.
  tt.line.beforeRead = [&] {
    std::string rows;
    for (int row = 11; row <= 16; ++row) rows += tt.Row(row) + "\n";
    if (rows.find("Level diagram files written:") != std::string::npos) box = rows;
  };
  tt.console.Type("1\r\r\rMAP.TXT\r");
  LevelDiagram(tt.t);
  // Eight sectors, all with warps, all reached, two of them extreme.
  EXPECT_NE(box.find(" MAP.AST: 8 sectors, 8 with their warps "), std::string::npos) << box;
  EXPECT_NE(box.find(" MAP.DIS: 8 sectors reached, 0 not "), std::string::npos) << box;
  EXPECT_NE(box.find(" MAP.EXT: 2 extreme sectors "), std::string::npos) << box;
}

TEST_F(LevelDiagramTest, TheWarpReportReachesSectorsThatAreThenNotPlotted) {
  game.cimSectors = {1, 2, 3};
  // These answers lead to the warp report being read and the .SCT layout; the empty name gives the
  // LEVDIAG base.
  tt.console.Type("1\rn\rs\r\r");
  LevelDiagram(tt.t);
  // The computer is entered with the interrogation code, the report asked for with I, and
  // interrogation left with Q before any plot.
  EXPECT_EQ(game.sent.substr(0, 9), "C" + std::string(kInterrogationCode) + "IQ");
  // The report's warps already reach 4 and 5 (2 > 4, 3 > 4 and 5), so only 6, 7 and 8 are plotted,
  // then home from 6 and 8.
  EXPECT_EQ(game.plots, (Plots{{1, 6}, {1, 7}, {1, 8}, {6, 1}, {8, 1}}));
  EXPECT_EQ(dir.Read("LEVDIAG.SCT").substr(0, 20), "\r\n\r\n   1    2    3\r\n");
  EXPECT_EQ(dir.Read("LEVDIAG.EXT"), "   6\r\n   8\r\n");
  EXPECT_EQ(dir.Read("LEVDIAG.DIS").substr(0, 22), "   1   -1\r\n   2    1\r\n");
}

TEST_F(LevelDiagramTest, AltQDuringTheReportStillLeavesInterrogationAndWritesTheFiles) {
  game.cimSectors = {1, 2, 3};
  // The fake sends no report, so the macro is still waiting when Alt-Q comes.
  game.silentReport = true;
  stopWhen = [this] { return game.sent.find('I') != std::string::npos; };
  tt.console.Type("1\rn\r\rQUIT\r");
  LevelDiagram(tt.t);
  // Even after Alt-Q the Q that leaves interrogation is sent, and no plot follows.
  EXPECT_EQ(game.sent, "C" + std::string(kInterrogationCode) + "IQ");
  EXPECT_TRUE(game.plots.empty());
  // Sector 2 is written with level 0: nothing beyond the root was reached.
  EXPECT_EQ(dir.Read("QUIT.DIS").substr(0, 22), "   1   -1\r\n   2    0\r\n");
  EXPECT_EQ(tt.t.sectors.ExtremeSectors.count, 7) << "every sector but the root is still pending";
}

TEST_F(LevelDiagramTest, AvoidsAreDeclinedAndAnotherRootStartsAtSectorOne) {
  game.askAvoids = true;
  // Root 5 and file R5; askAvoids makes the fake ask about avoids after each path.
  tt.console.Type("5\r\r\rR5\r");
  LevelDiagram(tt.t);
  ASSERT_FALSE(game.plots.empty());
  EXPECT_EQ(game.plots.front(), (std::pair<int, int>{5, 1}));
  // A destination of 1, the avoids question declined with N, then the next plot.
  EXPECT_NE(game.sent.find("1\rN\rF"), std::string::npos);
  // Sector 1 is one hop from root 5, by 5 > 1.
  EXPECT_EQ(dir.Read("R5.DIS").substr(0, 11), "   1    1\r\n");
}

// The warps a report file lists, as (from, to) pairs.
std::set<std::pair<int, int>> WarpsIn(const std::string& ast) {
  std::set<std::pair<int, int>> warps;
  std::istringstream lines(ast);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int from = 0;
    if (!(words >> from)) continue;
    for (int to; words >> to;)
      if (to != 0) warps.emplace(from, to);
  }
  return warps;
}

TEST_F(LevelDiagramTest, ALineThatIsNotPartOfAPathBreaksItsChain) {
  std::set<std::pair<int, int>> real;
  for (const auto& [from, tos] : kGraph)
    for (int to : tos) real.emplace(from, to);
  // Someone else's line, with arrows and sector numbers of its own, inside
  // the path 1 > 2 > 4: after the arrow that leads to 4, and before it.
  for (bool afterArrow : {true, false}) {
    // The message's own "6 > 3" and "7 >" look like path pieces; the loop runs twice on the same
    // fixture, clearing the plots between runs.
    game.messageInPath = "\x1b[1;36mKaela Voss warps from 6 > 3 into sector 7 >";
    game.messagePlot = 2;
    game.messageAt = 2;
    game.messageAfterArrow = afterArrow;
    game.plots.clear();
    tt.console.Type("1\r\r\rMSG\r");
    LevelDiagram(tt.t);
    // Every warp the file lists must be one of the graph's.
    for (const auto& warp : WarpsIn(dir.Read("MSG.AST")))
      EXPECT_TRUE(real.count(warp)) << warp.first << " -> " << warp.second << (afterArrow ? " after" : " before");
    // No warp invented; the hop lost across the line (2 -> 4) comes again
    // with the next path through it.
    EXPECT_EQ(dir.Read("MSG.DIS"),
              "   1   -1\r\n   2    1\r\n   3    1\r\n   4    2\r\n   5    2\r\n   6    3\r\n   7    3\r\n   8    4\r\n")
        << (afterArrow ? "after" : "before");
  }
}

TEST_F(LevelDiagramTest, AnotherPlayersNumbersInTheWarpReportAreNotWarps) {
  // A transmission's message on a line of its own: four numbers, like a
  // sector and its warps.
  game.cimSectors = {1, 2, 3};
  // The numbers would read as sector 4 with warps 8, 7 and 6, though sector 4's only warp is 6.
  game.messageInReport = "Incoming transmission from Finch on channel 2:\r\n  4    8    7    6\r\n";
  tt.console.Type("1\rn\r\rTALK\r");
  LevelDiagram(tt.t);
  // No line of the .AST file starts with sector 4 followed by 8.
  EXPECT_EQ(dir.Read("TALK.AST").find("\r\n   4    8"), std::string::npos) << dir.Read("TALK.AST");
  EXPECT_EQ(dir.Read("TALK.DIS"),
            "   1   -1\r\n   2    1\r\n   3    1\r\n   4    2\r\n   5    2\r\n   6    3\r\n   7    3\r\n   8    4\r\n");
}

TEST_F(LevelDiagramTest, APlotTheComputerCannotAnswerMarksTheSectorUnreachableAndGoesOn) {
  // Sector 9 has no warp in or out: the computer finds no route to it.
  tt.t.sectors.UniverseSize = 9;
  stopWhen = [this] { return tt.clock.nowMs > 30 * 60'000; };  // ends a run that stalls
  std::string box;
  tt.line.beforeRead = [&] {
    if (tt.Row(12).find("could not be reached") != std::string::npos) box = tt.Row(12);
  };
  tt.console.Type("1\r\r\rNOWAY\r");
  LevelDiagram(tt.t);
  EXPECT_FALSE(stopped) << "the run ended by itself";
  // 9 is plotted outward and home like the others; neither plot finds a route, and the run goes
  // on.
  EXPECT_EQ(game.plots,
            (Plots{{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {6, 1}, {8, 1}, {9, 1}}));
  EXPECT_EQ(game.sent.back(), 'Q') << "the computer is left";
  EXPECT_EQ(dir.Read("NOWAY.DIS").substr(0, 22), "   1   -1\r\n   2    1\r\n");
  // The unreachable sector 9 is written with level 0.
  EXPECT_NE(dir.Read("NOWAY.DIS").find("   9    0\r\n"), std::string::npos);
  EXPECT_NE(box.find(" 1 sector could not be reached "), std::string::npos) << box;
}

TEST_F(LevelDiagramTest, TheLaterVersionsNoRouteErrorAndAvoidsQuestionsAreAnswered) {
  // The same universe as the game's later version shows it: no route is
  // an error followed by "Clear Avoids? ", every path is followed by the
  // question whether to clear some avoids, and paths wrap after an arrow.
  game.later = true;
  game.askAvoids = true;
  tt.t.sectors.UniverseSize = 9;
  stopWhen = [this] { return tt.clock.nowMs > 30 * 60'000; };  // ends a run that stalls
  std::string box;
  tt.line.beforeRead = [&] {
    if (tt.Row(12).find("could not be reached") != std::string::npos) box = tt.Row(12);
  };
  tt.console.Type("1\r\r\rNOWAY\r");
  LevelDiagram(tt.t);
  EXPECT_FALSE(stopped) << "the run ended by itself";
  const Plots plots{{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {6, 1}, {8, 1}, {9, 1}};
  EXPECT_EQ(game.plots, plots);
  std::size_t declined = 0;
  // Counts every "N\r" sent; with one per plot the count equals the eleven plots.
  for (std::size_t at = game.sent.find("N\r"); at != std::string::npos; at = game.sent.find("N\r", at + 2)) ++declined;
  EXPECT_EQ(declined, plots.size()) << "every avoids question answered no";
  EXPECT_EQ(game.sent.back(), 'Q') << "the computer is left";
  EXPECT_EQ(dir.Read("NOWAY.DIS"), "   1   -1\r\n   2    1\r\n   3    1\r\n   4    2\r\n   5    2\r\n"
                                   "   6    3\r\n   7    3\r\n   8    4\r\n   9    0\r\n");
  EXPECT_NE(box.find(" 1 sector could not be reached "), std::string::npos) << box;
}

TEST_F(LevelDiagramTest, ARootOutsideTheUniverseIsAskedAgainAndNoRootSendsNothing) {
  // "abc" is not a number and 9 lies beyond the 8-sector universe, so the root is asked again;
  // Escape then ends the macro.
  tt.console.Type("abc\r9\r\x1b");
  LevelDiagram(tt.t);
  EXPECT_EQ(game.sent, "");
  // Depth 0: every window the macro opened is closed again.
  EXPECT_EQ(tt.t.screen.depth, 0);
}

}  // namespace
}  // namespace corvane::testing
