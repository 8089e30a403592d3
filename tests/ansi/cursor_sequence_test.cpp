// Cursor sequences through the receive path: positions in every form,
// relative moves with odd counts, clamping, save and restore.
#include "ansi_fixture.h"

namespace corvane::testing {
namespace {

// One parameter row: the cursor is first placed at (startColumn, startRow), then the bytes in
// received go through the receive path, and the cursor must end at (column, row). The name becomes
// the test's suffix through the lambda passed to each instantiation.
struct MoveCase {
  const char* name;
  int startColumn;
  int startRow;
  std::string received;
  int column;
  int row;
};

// Combines the AnsiTest fixture with a MoveCase parameter, so each instantiation below runs
// MovesTheCursor once per row.
class CursorSequence : public AnsiTest, public ::testing::WithParamInterface<MoveCase> {};

// The start is set with GoTo rather than through a sequence, so only the received bytes decide
// where the cursor ends.
TEST_P(CursorSequence, MovesTheCursor) {
  const MoveCase& c = GetParam();
  GoTo(screen(), c.startColumn, c.startRow);
  Receive(c.received);
  EXPECT_EQ(column(), c.column);
  EXPECT_EQ(row(), c.row);
}

// In absolute positions the row comes first and the column second, so ESC[12;7H gives column 7,
// row 12. A missing part counts as 1, values are clamped to 1..80 by 1..24, and a word that is not
// a number counts as 1.
INSTANTIATE_TEST_SUITE_P(
    Positions, CursorSequence,
    ::testing::Values(MoveCase{"Home", 10, 10, Esc("[H"), 1, 1},
                      MoveCase{"OnlySemicolon", 10, 10, Esc("[;H"), 1, 1},
                      MoveCase{"RowAndColumn", 1, 1, Esc("[12;7H"), 7, 12},
                      MoveCase{"FinalF", 1, 1, Esc("[12;7f"), 7, 12},
                      MoveCase{"RowAlone", 10, 10, Esc("[5H"), 1, 5},
                      MoveCase{"RowWithTrailingSemicolon", 10, 10, Esc("[5;H"), 1, 5},
                      MoveCase{"ColumnAlone", 10, 10, Esc("[;5H"), 5, 1},
                      MoveCase{"ClampedToTheLimits", 1, 1, Esc("[99;99H"), 80, 24},
                      MoveCase{"ZeroClampedUp", 10, 10, Esc("[0;0H"), 1, 1},
                      MoveCase{"NegativeClampedUp", 10, 10, Esc("[-5;-5H"), 1, 1},
                      MoveCase{"WordNotANumberIsOne", 10, 10, Esc("[x;3H"), 3, 1},
                      // Three numbers: not a position, the cursor stays.
                      MoveCase{"ThreeWordsDoNotMove", 10, 10, Esc("[40;1;200H"), 10, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// For relative moves, a zero count leaves the cursor still, and a missing or non-numeric count
// moves one. A negative count moves the other way, 99999 acts like the default of one, and -32768
// leftward from column 5 ends at the right limit, column 80.
INSTANTIATE_TEST_SUITE_P(
    RelativeMoves, CursorSequence,
    ::testing::Values(MoveCase{"UpClamped", 5, 3, Esc("[5A"), 5, 1},
                      MoveCase{"UpDefaultOne", 5, 3, Esc("[A"), 5, 2},
                      MoveCase{"UpZeroStays", 5, 3, Esc("[0A"), 5, 3},
                      MoveCase{"UpNegativeGoesDown", 5, 3, Esc("[-2A"), 5, 5},
                      MoveCase{"UpNotANumberIsOne", 5, 3, Esc("[?A"), 5, 2},
                      MoveCase{"DownClamped", 5, 20, Esc("[99B"), 5, 24},
                      MoveCase{"DownHugeIsDefault", 5, 20, Esc("[99999B"), 5, 21},
                      MoveCase{"RightClamped", 75, 3, Esc("[10C"), 80, 3},
                      MoveCase{"RightZeroStays", 75, 3, Esc("[0C"), 75, 3},
                      MoveCase{"LeftClamped", 5, 3, Esc("[10D"), 1, 3},
                      MoveCase{"LeftNegativeGoesRight", 5, 3, Esc("[-3D"), 8, 3},
                      MoveCase{"ExtremeNegativeClamped", 5, 3, Esc("[-32768D"), 80, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ESC[s keeps the position and ESC[u brings it back, after which the saved position is spent.
INSTANTIATE_TEST_SUITE_P(
    SaveAndRestore, CursorSequence,
    ::testing::Values(MoveCase{"RestoreOnce", 4, 6, Esc("[s") + Esc("[20;30H") + Esc("[u"), 4, 6},
                      // The second restore finds nothing saved.
                      MoveCase{"SecondRestoreDoesNothing", 4, 6,
                               Esc("[s") + Esc("[20;30H") + Esc("[u") + Esc("[10;10H") +
                                   Esc("[u"),
                               10, 10},
                      MoveCase{"RestoreWithoutSave", 4, 6, Esc("[u"), 4, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// With the limits narrowed to columns 5..40 and rows 3..12, both absolute and relative moves clamp
// to them. ESC[1;1H then lands on (5, 3), not (1, 1).
TEST_F(AnsiTest, MovesStayInsideChangedLimits) {
  SetCursorLimits(tt.t, 5, 3, 40, 12);
  Receive(Esc("[99;99H"));
  EXPECT_EQ(column(), 40);
  EXPECT_EQ(row(), 12);
  Receive(Esc("[1;1H"));
  EXPECT_EQ(column(), 5);
  EXPECT_EQ(row(), 3);
  Receive(Esc("[9A") + Esc("[99D"));
  EXPECT_EQ(column(), 5);
  EXPECT_EQ(row(), 3);
}

// Window row 3 is screen row 4 and column 10 is offset 9. "Sector" leaves the cursor at column 16,
// and ESC[2D takes it to 14, so "OR" overwrites "or".
TEST_F(AnsiTest, TextContinuesAtTheNewPosition) {
  Receive(Esc("[3;10H") + "Sector" + Esc("[2D") + "OR");
  EXPECT_EQ(tt.Row(4).substr(9, 6), "SectOR");
}

}  // namespace
}  // namespace corvane::testing
