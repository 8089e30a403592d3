// Breadth-first levels, the warp table's slots and the reading of a
// plotted path, on a small fixture graph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sectors/sector_state.h"
#include "sectors/warp_table.h"

namespace corvane::testing {
namespace {

// 1 -> 2, 3; 2 -> 4; 3 -> 4, 5; 4 -> 6; 5 -> 1 (back); 7 unreachable.
WarpTable Fixture() {
  // Sector 7 gets no warp at all.
  WarpTable t;
  t.AddWarp(1, 2);
  t.AddWarp(1, 3);
  t.AddWarp(2, 4);
  t.AddWarp(3, 4);
  t.AddWarp(3, 5);
  t.AddWarp(4, 6);
  t.AddWarp(5, 1);
  return t;
}

TEST(ComputeLevels, HopsFromTheRootWithTheRootMarked) {
  std::vector<std::uint8_t> levels;
  // Levels are indexed by sector from 0 to the size; the root reads 255 and unreachable sectors,
  // and slot 0, read 0. From 3: 4 and 5 at 1, then 1 and 6 at 2, then 2 at 3.
  ComputeLevels(1, 7, Fixture(), levels);
  EXPECT_EQ(levels, (std::vector<std::uint8_t>{0, 255, 1, 1, 2, 2, 3, 0}));
  ComputeLevels(3, 7, Fixture(), levels);
  EXPECT_EQ(levels, (std::vector<std::uint8_t>{0, 2, 3, 255, 1, 1, 2, 0}));
}

TEST(ComputeLevels, LooksAtEverySlotAndIgnoresSectorsOutsideTheUniverse) {
  WarpTable t;
  // Slot values 0, 9000 and -3 are skipped; 2, 8 and 3 are still reached, so the scan does not
  // stop at the empty first slot.
  t.warps[1] = {0, 2, 9000, -3, 8, 3};  // an empty slot before others
  std::vector<std::uint8_t> levels;
  ComputeLevels(1, 8, t, levels);
  EXPECT_EQ(levels[2], 1);
  EXPECT_EQ(levels[3], 1);
  EXPECT_EQ(levels[8], 1);
}

TEST(ComputeLevels, LevelsStartAgainAtOneBeyond251Hops) {
  // A chain 1 -> 2 -> ... -> 300.
  WarpTable t;
  for (int i = 1; i < 300; ++i) t.AddWarp(i, i + 1);
  std::vector<std::uint8_t> levels;
  // Along the chain sector n is n - 1 hops away; 252 is the last at 251, 253 restarts at 1, so
  // 300, 47 hops further, reads 48.
  ComputeLevels(1, 300, t, levels);
  EXPECT_EQ(levels[251], 250);
  EXPECT_EQ(levels[252], 251);
  EXPECT_EQ(levels[253], 1) << "a level above 250 is expanded as 0";
  EXPECT_EQ(levels[300], 48);
}

TEST(WarpTable, AWarpIsStoredOnceAndASeventhIsDropped) {
  WarpTable t;
  // Repeats of 2 and 3 are ignored and six slots fill with 2 to 7 in the order given, so 8 is
  // dropped.
  for (int w : {2, 3, 2, 4, 5, 6, 7, 8, 3}) t.AddWarp(1, w);
  EXPECT_EQ(t.WarpsOf(1), (std::vector<int>{2, 3, 4, 5, 6, 7}));
  // Sector numbers 0 and 6000 are passed only to show the calls return without effect.
  t.AddWarp(0, 2);
  t.AddWarp(6000, 2);  // outside the table: nothing happens
}

TEST(PathReader, RecordsEachHopAndReportsWhereItStarted) {
  WarpTable t;
  PathReader r;
  // TakeLine returns the start sector of each hop it records: 1 and 2 from the first line, then 3
  // when "> 4" continues the path from it.
  std::vector<int> from = r.TakeLine("1 > 2 > (3)", 10, t);
  for (int f : r.TakeLine("> 4", 10, t)) from.push_back(f);
  EXPECT_EQ(from, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(t.WarpsOf(1), (std::vector<int>{2}));
  EXPECT_EQ(t.WarpsOf(2), (std::vector<int>{3})) << "a sector in parentheses is a stop of the path";
  EXPECT_EQ(t.WarpsOf(3), (std::vector<int>{4})) << "a continued line starts with the arrow";
}

TEST(PathReader, LinesJoinOnlyAtAnArrowAndABreakEndsTheChain) {
  struct Case {
    std::vector<std::string> lines;  // "|" breaks the chain
    std::vector<int> warpsOf2;
  };
  const Case cases[] = {
      {{"1 > 2 >", "4 > 6"}, {4}},        // the arrow ends the first line
      {{"1 > 2", "> 4 > 6"}, {4}},        // or starts the second
      {{"1 > 2", "4 > 6"}, {}},           // no arrow between: no hop
      {{"1 > 2 >", "|", "4 > 6"}, {}},    // another line in between
      {{"1 > 2", "|", "> 4 > 6"}, {}},
  };
  // Each case gets a fresh table and reader, so no hop carries over between cases.
  for (const Case& c : cases) {
    WarpTable t;
    PathReader r;
    for (const std::string& line : c.lines) {
      if (line == "|")
        r.Break();
      else
        r.TakeLine(line, 10, t);
    }
    // The hop 4 -> 6 lies inside the second line and is recorded in every case.
    EXPECT_EQ(t.WarpsOf(2), c.warpsOf2) << c.lines[0] << " / " << c.lines.back();
    EXPECT_EQ(t.WarpsOf(4), (std::vector<int>{6}));
  }
}

TEST(PathReader, NumbersOutsideTheUniverseAreNeverStored) {
  WarpTable t;
  PathReader r;
  // With a universe of 10, 12 and 99999 are outside, and each hop touching them is dropped: 1 ->
  // 12, 12 -> 2 and 2 -> 99999.
  r.TakeLine("1 > 12 > 2 > 99999", 10, t);
  EXPECT_TRUE(t.WarpsOf(1).empty());
  EXPECT_TRUE(t.WarpsOf(12).empty());
  EXPECT_TRUE(t.WarpsOf(2).empty());
}

TEST(LongestShots, KeepsDescendingOrderEarlierFirstAmongEquals) {
  // Insert takes the sector, then its distance.
  LongestShotList l;
  l.Insert(10, 5);
  l.Insert(11, 9);
  l.Insert(12, 9);
  l.Insert(13, 3);
  ASSERT_EQ(l.count, 4);
  std::vector<int> sectors;
  for (int i = 1; i <= l.count; ++i) sectors.push_back(l.entries[static_cast<std::size_t>(i)].sector);
  // 11 and 12 both have distance 9; 11 came first and stays ahead of 12.
  EXPECT_EQ(sectors, (std::vector<int>{11, 12, 10, 13}));
}

TEST(LongestShots, AFullListDropsItsLastForALongerShotOnly) {
  LongestShotList l;
  // 101 to 105 get distance 4 and 106 to 125 get 10, so sorted, 106 to 125 fill places 1 to 20 and
  // 101 to 105 places 21 to 25.
  for (int i = 1; i <= 25; ++i) l.Insert(100 + i, i <= 5 ? 4 : 10);  // smallest distance 4
  ASSERT_EQ(l.count, 25);
  // A distance equal to the last entry's does not enter a full list.
  l.Insert(500, 4);
  for (int i = 1; i <= 25; ++i) EXPECT_NE(l.entries[static_cast<std::size_t>(i)].sector, 500);
  // 501 at distance 5 takes place 21, moving 101 to 104 down to 22 to 25 and dropping 105.
  l.Insert(501, 5);
  EXPECT_EQ(l.count, 25);
  EXPECT_EQ(l.entries[21].sector, 501) << "before the first entry below 5";
  EXPECT_EQ(l.entries[22].sector, 101);
  EXPECT_EQ(l.entries[25].sector, 104);
}

TEST(UniverseSize, TheUsizeOptionTakesOnlyValuesFrom1000To20000) {
  struct Case {
    std::vector<std::string> words;
    int expected;
  };
  // The keyword matches in any case and as "usizes" too; values outside 1000 to 20000, or not
  // wholly a number, leave the default 1000; a later valid usize overrides an earlier one, and a
  // later invalid one keeps it.
  const Case cases[] = {
      {{"usize", "2000"}, 2000},
      {{"USIZE", "5000"}, 5000},
      {{"usizes", "1500"}, 1500},
      {{"usize", "999"}, 1000},
      {{"usize", "5001"}, 5001},
      {{"usize", "20000"}, 20000},
      {{"usize", "20001"}, 1000},
      {{"usize", "2k"}, 1000},
      {{"usize"}, 1000},
      {{"port", "1", "usize", "3000", "usize", "4000"}, 4000},
      {{"usize", "3000", "usize", "x"}, 3000},
  };
  for (const Case& c : cases) {
    SectorAnalysisState s;
    InitSectorAnalysis(s);
    ReadUniverseSize(s, c.words);
    EXPECT_EQ(s.UniverseSize, c.expected) << c.words.front();
  }
}

}  // namespace
}  // namespace corvane::testing
