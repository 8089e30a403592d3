// The longest probe distances against a scripted computer whose paths
// show unexplored sectors in parentheses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_computer.h"
#include "screen/windows.h"
#include "sectors/longest_shots.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// 1 -> 2, 3; 2 -> 4; 4 -> 6; 3 -> 5; 5 -> 7; 7 -> 8.
const FakeComputer::Graph kGraph = {{1, {2, 3}}, {2, {4}}, {3, {5}}, {4, {6}}, {5, {7}}, {7, {8}}};

class LongestShotsTest : public ::testing::Test {
 protected:
  LongestShotsTest() : game(tt.line, kGraph, 1000) {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 3600'000;
    for (int s = 1; s <= 8; ++s) game.explored.insert(s);
    game.unexplored = {4, 6, 8};
    tt.console.whenEmpty = [this](FakeConsole& c) {
      for (int row = 5; row <= 22; ++row) {
        if (tt.Row(row).find("Press ENTER") == std::string::npos) continue;
        for (int r = 6; r < row; ++r) shown.push_back(tt.Row(r).substr(4, 20));
        c.Type("\r");
        return;
      }
    };
  }

  std::vector<std::pair<int, int>> Shots() const {
    std::vector<std::pair<int, int>> out;
    const LongestShotList& l = tt.t.sectors.LongestShots;
    for (int i = 1; i <= l.count; ++i)
      out.emplace_back(l.entries[static_cast<std::size_t>(i)].sector, l.entries[static_cast<std::size_t>(i)].distance);
    return out;
  }

  TestTerminal tt;
  FakeComputer game;
  std::vector<std::string> shown;
};

TEST_F(LongestShotsTest, CollectsTheUnknownSectorsFirstAndRanksTheirPaths) {
  game.explored.erase(5);  // (5) counts all the same
  FindLongestShots(tt.t);
  EXPECT_EQ(game.sent, "CKU\rQ" "CF\r4\rF\r6\rF\r8\rQ");
  EXPECT_EQ(Shots(), (std::vector<std::pair<int, int>>{{8, 5}, {6, 4}, {4, 3}}));
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[0], "Sector 8 Dist: 5    ");
  EXPECT_EQ(shown[2], "Sector 4 Dist: 3    ");
  EXPECT_EQ(shown[3].substr(0, 17), "-----------------");
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(LongestShotsTest, UnexploredSectorsOnTheCourseCountToo) {
  // Beyond the explored 1, 2 and 3 every sector shows in parentheses:
  // counting only the others gave every shot the same distance.
  game.explored = {1, 2, 3};
  for (int s : {4, 6, 8}) tt.t.sectors.UnknownSectors[static_cast<std::size_t>(s)] = true;
  FindLongestShots(tt.t);
  EXPECT_EQ(Shots(), (std::vector<std::pair<int, int>>{{8, 5}, {6, 4}, {4, 3}}));
  std::string box;
  for (const std::string& line : shown) box += line;
  EXPECT_NE(box.find("unexplored"), std::string::npos) << "the box says how it counts: " << box;
}

TEST_F(LongestShotsTest, WithoutColourNoPathHasADistance) {
  // ANSI off in the terminal: the game's colour sequences show as text.
  tt.t.ansi.AnsiEnabled = false;
  tt.t.sectors.UnknownSectors[8] = true;
  tt.t.sectors.LongestShots.Insert(99, 9);  // from an earlier run: rebuilt
  FindLongestShots(tt.t);
  EXPECT_EQ(game.sent, "CF\r8\rQ");
  EXPECT_TRUE(Shots().empty());
}

TEST_F(LongestShotsTest, AGameWithoutColourHasItsCoursesMeasuredAllTheSame) {
  // The course's lines are known by their sectors and arrows, not by the
  // colour the game shows them in.
  game.colour = false;
  tt.t.sectors.UnknownSectors[8] = true;
  FindLongestShots(tt.t);
  EXPECT_EQ(game.sent, "CF\r8\rQ");
  EXPECT_EQ(Shots(), (std::vector<std::pair<int, int>>{{8, 5}}));
}

TEST_F(LongestShotsTest, AltQEndsThePlotsKeepingWhatWasFound) {
  tt.t.sectors.UnknownSectors[4] = tt.t.sectors.UnknownSectors[6] = true;
  game.askAvoids = true;
  game.answeredPlots = 1;
  bool stopped = false;
  auto answerBox = tt.console.whenEmpty;
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (!stopped && game.plots.size() == 2) {
      stopped = true;
      c.Extended(scan::AltQ);
      return;
    }
    answerBox(c);
  };
  FindLongestShots(tt.t);
  EXPECT_EQ(Shots(), (std::vector<std::pair<int, int>>{{4, 3}}));
  EXPECT_EQ(game.sent, "CF\r4\rN\rF\r6\rQ") << "the avoids declined; no plot after Alt-Q";
}

}  // namespace
}  // namespace corvane::testing
