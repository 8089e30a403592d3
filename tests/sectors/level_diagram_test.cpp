// Alt-W against a scripted ship computer over a small fixture graph, in
// virtual time: the courses plotted, the keys sent, the files written.
#include <gtest/gtest.h>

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
  LevelDiagramTest() : game(tt.line, kGraph, 8) {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 3600'000;
    tt.t.sectors.UniverseSize = 8;
    for (int s = 1; s <= 8; ++s) game.explored.insert(s);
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
  tt.console.Type("1\r\r\rMAP.TXT\r");
  LevelDiagram(tt.t);
  EXPECT_EQ(game.plots, (Plots{{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {6, 1}, {8, 1}}));
  EXPECT_EQ(game.sent.substr(0, 6), "CF1\r2\r") << "no interrogation code when the report is skipped";
  EXPECT_EQ(game.sent.back(), 'Q');
  EXPECT_EQ(dir.Read("MAP.AST"),
            ":\r\n   1    2    3\r\n   2    4\r\n   3    5\r\n   4    6\r\n   5    7    1\r\n"
            "   6    5\r\n   7    8\r\n   8    5\r\n\r\n: ENDINTERROG\r\n");
  EXPECT_EQ(dir.Read("MAP.DIS"),
            "   1   -1\r\n   2    1\r\n   3    1\r\n   4    2\r\n   5    2\r\n   6    3\r\n   7    3\r\n   8    4\r\n");
  EXPECT_EQ(dir.Read("MAP.EXT"), "   6\r\n   8\r\n");
  const ExtremeSectorList& x = tt.t.sectors.ExtremeSectors;
  EXPECT_EQ(x.count, 2);
  EXPECT_EQ(x.next, 1);
  EXPECT_EQ(x.entries[1], 6);
  EXPECT_EQ(x.entries[2], 8);
}

TEST_F(LevelDiagramTest, TheWarpReportReachesSectorsThatAreThenNotPlotted) {
  game.cimSectors = {1, 2, 3};
  tt.console.Type("1\rn\rs\r\r");
  LevelDiagram(tt.t);
  EXPECT_EQ(game.sent.substr(0, 9), "C" + std::string(kInterrogationCode) + "IQ");
  EXPECT_EQ(game.plots, (Plots{{1, 6}, {1, 7}, {1, 8}, {6, 1}, {8, 1}}));
  EXPECT_EQ(dir.Read("LEVDIAG.SCT").substr(0, 20), "\r\n\r\n   1    2    3\r\n");
  EXPECT_EQ(dir.Read("LEVDIAG.EXT"), "   6\r\n   8\r\n");
  EXPECT_EQ(dir.Read("LEVDIAG.DIS").substr(0, 22), "   1   -1\r\n   2    1\r\n");
}

TEST_F(LevelDiagramTest, AltQDuringTheReportStillLeavesInterrogationAndWritesTheFiles) {
  game.cimSectors = {1, 2, 3};
  game.silentReport = true;
  stopWhen = [this] { return game.sent.find('I') != std::string::npos; };
  tt.console.Type("1\rn\r\rQUIT\r");
  LevelDiagram(tt.t);
  EXPECT_EQ(game.sent, "C" + std::string(kInterrogationCode) + "IQ");
  EXPECT_TRUE(game.plots.empty());
  EXPECT_EQ(dir.Read("QUIT.DIS").substr(0, 22), "   1   -1\r\n   2    0\r\n");
  EXPECT_EQ(tt.t.sectors.ExtremeSectors.count, 7) << "every sector but the root is still pending";
}

TEST_F(LevelDiagramTest, AvoidsAreDeclinedAndAnotherRootStartsAtSectorOne) {
  game.askAvoids = true;
  tt.console.Type("5\r\r\rR5\r");
  LevelDiagram(tt.t);
  ASSERT_FALSE(game.plots.empty());
  EXPECT_EQ(game.plots.front(), (std::pair<int, int>{5, 1}));
  EXPECT_NE(game.sent.find("1\rN\rF"), std::string::npos);
  EXPECT_EQ(dir.Read("R5.DIS").substr(0, 11), "   1    1\r\n");
}

TEST_F(LevelDiagramTest, ARootOutsideTheUniverseIsAskedAgainAndNoRootSendsNothing) {
  tt.console.Type("abc\r9\r\x1b");
  LevelDiagram(tt.t);
  EXPECT_EQ(game.sent, "");
  EXPECT_EQ(tt.t.screen.depth, 0);
}

}  // namespace
}  // namespace corvane::testing
