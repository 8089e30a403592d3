// How a sector number is typed to the game: Enter while a further digit
// could still name a sector of the universe, and always at the questions
// that read a whole line.
#include <gtest/gtest.h>

#include <vector>

#include "sectors/sector_entry.h"

namespace corvane::testing {
namespace {

TEST(SectorEntry, EnterWhileAFurtherDigitCouldNameASector) {
  struct Case {
    long sector;
    long size;
    bool enter;
  };
  const std::vector<Case> cases = {
      {7, 1000, true},     {12, 1000, true},    {99, 1000, true},     {100, 1000, true},
      {101, 1000, false},  {123, 1000, false},  {234, 1000, false},   {999, 1000, false},
      {1000, 1000, false}, {224, 5000, true},   {499, 5000, true},    {500, 5000, true},
      {501, 5000, false},  {2414, 5000, false}, {2000, 20000, true},  {2001, 20000, false},
      {999, 20000, true},  {19999, 20000, false}, {1999, 20000, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SectorNeedsEnter(c.sector, c.size), c.enter) << c.sector << " of " << c.size;
}

TEST(SectorEntry, TheSizeGivenRulesUntilTheGameShowsALargerSector) {
  SectorAnalysisState s;
  InitSectorAnalysis(s);
  EXPECT_EQ(SectorKeys(s, 224, SectorPrompt::Command), "224") << "a 1,000-sector universe";
  s.UniverseSize = 5000;
  EXPECT_EQ(SectorKeys(s, 224, SectorPrompt::Command), "224\r");
  EXPECT_EQ(SectorKeys(s, 2414, SectorPrompt::Command), "2414");
  // Told 1,000, the game shows 2414: how large the universe is nobody
  // says, so every number of fewer than five digits takes Enter.
  InitSectorAnalysis(s);
  s.NoteSector(2414);
  EXPECT_EQ(SectorKeys(s, 224, SectorPrompt::Command), "224\r");
  EXPECT_EQ(SectorKeys(s, 2414, SectorPrompt::Command), "2414\r");
  EXPECT_EQ(SectorKeys(s, 12345, SectorPrompt::Command), "12345");
  // A sector to be sent above the size given counts as the game's too.
  InitSectorAnalysis(s);
  EXPECT_EQ(SectorKeys(s, 3000, SectorPrompt::Command), "3000\r");
  EXPECT_EQ(SectorKeys(s, 391, SectorPrompt::Command), "391\r");
}

TEST(SectorEntry, AQuestionThatReadsALineAlwaysTakesEnter) {
  SectorAnalysisState s;
  InitSectorAnalysis(s);
  EXPECT_EQ(SectorKeys(s, 391, SectorPrompt::Line), "391\r");
  EXPECT_EQ(SectorKeys(s, 1000, SectorPrompt::Line), "1000\r");
  EXPECT_EQ(SectorKeys(s, 7, SectorPrompt::Line), "7\r");
}

}  // namespace
}  // namespace corvane::testing
