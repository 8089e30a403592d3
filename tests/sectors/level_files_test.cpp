// The level diagram's files on a small fixture graph: the two warp report
// layouts, the distances and the extreme sectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sectors/level_files.h"
#include "support/temp_dir.h"

namespace corvane::testing {
namespace {

class LevelFilesTest : public ::testing::Test {
 protected:
  // Sector 5 has no warp in, and 1234 lies outside the five-sector universe given to
  // ComputeLevels, so 5 stays unreached. The old 99, with next at 2, shows the extreme list is
  // replaced, not added to.
  LevelFilesTest() {
    table.AddWarp(1, 2);
    table.AddWarp(1, 3);
    table.AddWarp(2, 4);
    table.AddWarp(3, 1234);  // a wide number keeps every digit
    ComputeLevels(1, 5, table, levels);
    // Sector numbers index the vectors directly, so six entries are needed for sectors 1 to 5.
    pending[3] = pending[5] = true;
    extremes.Append(99);
    extremes.next = 2;
  }

  // The results point into this fixture, so they are valid only while it lives.
  LevelResults Results() const { return {5, &table, &levels, &pending}; }

  TempDir dir;
  WarpTable table;
  std::vector<std::uint8_t> levels;
  std::vector<bool> pending = std::vector<bool>(6, false);
  ExtremeSectorList extremes;
};

TEST_F(LevelFilesTest, AstReportDistancesAndExtremeSectors) {
  const LevelFilesOutcome files = WriteLevelFiles("MAP", ReportKind::Ast, Results(), extremes);
  EXPECT_TRUE(files.problems.empty());
  EXPECT_EQ(files.written, (std::vector<std::string>{"MAP.AST", "MAP.DIS", "MAP.EXT"}));
  EXPECT_EQ(dir.Read("MAP.AST"),
            ":\r\n"
            "   1    2    3\r\n"
            "   2    4\r\n"
            "   3 1234\r\n"
            "   4    0\r\n"
            "   5    0\r\n"
            "\r\n"
            ": ENDINTERROG\r\n");
  // Sector 5 is written with level 0, the mark for a sector not reached.
  EXPECT_EQ(dir.Read("MAP.DIS"),
            "   1   -1\r\n"
            "   2    1\r\n"
            "   3    1\r\n"
            "   4    2\r\n"
            "   5    0\r\n");
  EXPECT_EQ(dir.Read("MAP.EXT"), "   3\r\n   5\r\n");
  // The list holds exactly the .EXT file's sectors, all unused again.
  EXPECT_EQ(extremes.count, 2);
  EXPECT_EQ(extremes.next, 1);
  EXPECT_EQ(extremes.entries[1], 3);
  EXPECT_EQ(extremes.entries[2], 5);
}

TEST_F(LevelFilesTest, SctReportHasBlankLinesAroundEverySector) {
  WriteLevelFiles("LEVDIAG", ReportKind::Sct, Results(), extremes);
  EXPECT_EQ(dir.Read("LEVDIAG.SCT"),
            "\r\n\r\n"
            "   1    2    3\r\n\r\n"
            "   2    4\r\n\r\n"
            "   3 1234\r\n\r\n"
            "   4    0\r\n\r\n"
            "   5    0\r\n\r\n"
            "\r\n\r\n:\r\n");
}

TEST_F(LevelFilesTest, AFileThatCannotBeCreatedIsNamedAndTheListStillRefilled) {
  // Each file is still attempted after the first cannot be created, and each failure is named in
  // order.
  const auto failed = WriteLevelFiles("no/such/dir/MAP", ReportKind::Ast, Results(), extremes).problems;
  EXPECT_EQ(failed, (std::vector<std::string>{"Cannot create no/such/dir/MAP.AST",
                                              "Cannot create no/such/dir/MAP.DIS",
                                              "Cannot create no/such/dir/MAP.EXT"}));
  EXPECT_EQ(extremes.count, 2);
}

TEST(LevelBaseName, FirstWordOfTheTypedNameOrLevdiag) {
  // Only the text before the dot, or the first word after leading blanks, is kept; a blank name
  // gives LEVDIAG.
  EXPECT_EQ(LevelBaseName("LEVELS.DAT"), "LEVELS");
  EXPECT_EQ(LevelBaseName("MAP.TXT"), "MAP");
  EXPECT_EQ(LevelBaseName("  my map"), "my");
  EXPECT_EQ(LevelBaseName(""), "LEVDIAG");
  EXPECT_EQ(LevelBaseName("   "), "LEVDIAG");
}

}  // namespace
}  // namespace corvane::testing
