// Reading an escape sequence off the line: what follows ESC, the limits of
// the collection, the replies to the remote system, erasing and lines.
#include <vector>

#include "ansi/interpreter.h"
#include "ansi_fixture.h"

namespace corvane::testing {
namespace {

// The ESC byte, for comparing against a cell when the ESC glyph itself is shown.
constexpr std::uint8_t kEsc = 27;

// Fills the window area, screen rows 2..25 by columns 1..80, with c in attribute 0x07 so clears
// can be seen. Screen row 1 is left alone.
void FillWindow(Screen& s, char c) {
  for (int r = 2; r <= 25; ++r)
    for (int col = 1; col <= 80; ++col) s.model.at(col, r) = Cell{static_cast<std::uint8_t>(c), 0x07};
}

// ESC[?J is answered on the line, and the text already received stays on window row 1 (screen row
// 2), so this form erases nothing.
TEST_F(AnsiTest, IdentityReplyIsSentByteForByteAndNothingIsCleared) {
  Receive("abc" + Esc("[?J"));
  EXPECT_EQ(tt.line.TakeSent(), "\x1b[\"Corvane\"R");
  EXPECT_EQ(tt.Row(2).substr(0, 3), "abc");
}

// The report gives the row, then the column, in window coordinates: column 7, row 12 yields
// ESC[12;7R. Neither the cursor nor the screen changes.
TEST_F(AnsiTest, PositionReportIsRelativeToTheWindow) {
  GoTo(screen(), 7, 12);
  Receive(Esc("[6n"));
  EXPECT_EQ(tt.line.TakeSent(), "\x1b[12;7R");
  EXPECT_EQ(column(), 7);
  EXPECT_EQ(row(), 12);
  EXPECT_EQ(cell(7, 12).ch, ' ') << "nothing is shown";
}

// Only the parameter 6 triggers a report; ESC[5n and a bare ESC[n send nothing.
TEST_F(AnsiTest, OnlyASixBeforeNAsksForThePosition) {
  Receive(Esc("[5n") + Esc("[n"));
  EXPECT_EQ(tt.line.TakeSent(), "");
}

// The parameter of J is ignored: 2, none, 0 and 1 all blank screen rows 2..25 and home the cursor
// to window (1, 1). The failure message names the form without its ESC.
TEST_F(AnsiTest, EveryEraseFormClearsTheWholeWindow) {
  for (std::string form : {Esc("[2J"), Esc("[J"), Esc("[0J"), Esc("[1J")}) {
    FillWindow(screen(), 'x');
    GoTo(screen(), 30, 10);
    Receive(form);
    EXPECT_EQ(tt.Row(2), std::string(80, ' ')) << form.substr(1);
    EXPECT_EQ(tt.Row(25), std::string(80, ' ')) << form.substr(1);
    EXPECT_EQ(column(), 1);
    EXPECT_EQ(row(), 1);
  }
}

// The cursor is at window column 40 of row 24 (screen row 25). ESC[K blanks columns 40..80, 41
// cells, keeps the first 39 and the row above, and does not move the cursor.
TEST_F(AnsiTest, EraseToEndOfLastRowDoesNotScroll) {
  FillWindow(screen(), 'x');
  Receive(Esc("[24;40H") + Esc("[41m") + Esc("[K"));
  EXPECT_EQ(tt.Row(25), std::string(39, 'x') + std::string(41, ' '));
  EXPECT_EQ(tt.t.screen.model.at(80, 25).attr, 0x4F) << "blanks in the current attribute";
  EXPECT_EQ(tt.Row(24), std::string(80, 'x'));
  EXPECT_EQ(column(), 40);
  EXPECT_EQ(row(), 24);
}

// Window row r gets 'a' + r % 26 in column 1, so row 2 holds 'c' and row 3 holds 'd'. With the
// cursor on row 3, ESC[2L pushes 'd' down to row 5 and ESC[M pulls it back to row 4.
TEST_F(AnsiTest, InsertAndDeleteLinesWithOddCounts) {
  for (int r = 1; r <= 24; ++r) screen().model.at(1, r + 1).ch = static_cast<std::uint8_t>('a' + r % 26);
  GoTo(screen(), 5, 3);
  Receive(Esc("[0L") + Esc("[-1L") + Esc("[0M") + Esc("[-3M"));
  EXPECT_EQ(cell(1, 3).ch, 'a' + 3) << "zero and negative counts change nothing";

  Receive(Esc("[2L"));
  EXPECT_EQ(cell(1, 3).ch, ' ');
  EXPECT_EQ(cell(1, 4).ch, ' ');
  EXPECT_EQ(cell(1, 5).ch, 'a' + 3);
  EXPECT_EQ(cell(1, 2).ch, 'a' + 2) << "rows above stay";

  Receive(Esc("[M"));
  EXPECT_EQ(cell(1, 4).ch, 'a' + 3);

  // A huge count empties the window from the cursor down, no more.
  Receive(Esc("[30000M"));
  EXPECT_EQ(cell(1, 2).ch, 'a' + 2);
  EXPECT_EQ(tt.Row(4), std::string(80, ' '));
  EXPECT_EQ(tt.Row(25), std::string(80, ' '));
  EXPECT_EQ(row(), 3);
}

// Sequences with the ? and = introducers are consumed without output, so "ok" starts at column 1
// followed by a blank.
TEST_F(AnsiTest, ModesAreSwallowed) {
  Receive(Esc("[?7h") + Esc("[=3l") + "ok");
  EXPECT_EQ(tt.Row(2).substr(0, 3), "ok ");
}

// ESC followed by anything but [ is not a sequence: the ESC glyph and the next byte are written as
// text, and "y" follows them.
TEST_F(AnsiTest, EscFollowedByAnotherCharacterShowsBoth) {
  Receive(Esc("x") + "y");
  EXPECT_EQ(cell(1, 1).ch, kEsc);
  EXPECT_EQ(cell(2, 1).ch, 'x');
  EXPECT_EQ(cell(3, 1).ch, 'y');
}

TEST_F(AnsiTest, SilenceAfterEscShowsItsGlyphAfterTheTimedWait) {
  std::int64_t before = tt.clock.nowMs;
  Receive("\x1b");
  EXPECT_EQ(cell(1, 1).ch, kEsc);
  EXPECT_EQ(column(), 2);
  std::int64_t waited = tt.clock.nowMs - before;
  EXPECT_GE(waited, 10'000);
  EXPECT_LE(waited, 12'500);
}

// The typed key stays queued while the pass reads the ESC and waits inside the unfinished ESC[1;3.
// Nothing is sent to the line.
TEST_F(AnsiTest, KeysTypedDuringTheWaitStayForTheLoop) {
  tt.console.Type("k");
  tt.line.Queue(Esc("[1;3"));
  EXPECT_TRUE(MainLoopPass(tt.t));  // the ESC, then the silence inside the sequence
  EXPECT_EQ(tt.console.codes.size(), 1u);
  EXPECT_EQ(tt.line.sent, "");
}

// beforeRead queues "Z" only on the 30th poll of the line, so TimedReceive with a limit of 10 must
// keep polling past the empty reads.
TEST_F(AnsiTest, TimedReceiveTakesAByteThatArrivesLate) {
  int reads = 0;
  tt.line.beforeRead = [&] {
    if (++reads == 30) tt.line.Queue("Z");
  };
  std::uint8_t ch = 0;
  EXPECT_TRUE(TimedReceive(tt.t, 10, ch));
  EXPECT_EQ(ch, 'Z');
}

// After 5 seconds of silence, the partial ESC[1;3 is dropped. The later "1m" then shows as text,
// and neither bold nor any colour is applied.
TEST_F(AnsiTest, SilenceInsideASequenceAbandonsIt) {
  Receive(Esc("[1;3"));
  tt.clock.Advance(5'000);
  Receive("1mtext");
  EXPECT_EQ(tt.Row(2).substr(0, 6), "1mtext");
  EXPECT_EQ(attribute(), 0x0F);
  EXPECT_FALSE(tt.t.ansi.BoldOn);
}

// beforeRead supplies "31m" only once the virtual clock passes 300, so a pause of that length
// inside a sequence is waited out and the colour is applied.
TEST_F(AnsiTest, ASequenceSplitByAShortPauseIsStillPerformed) {
  bool more = true;
  tt.line.beforeRead = [&] {
    if (more && tt.clock.nowMs > 300) {
      tt.line.Queue("31m");
      more = false;
    }
  };
  Receive(Esc("[1;"));
  EXPECT_EQ(attribute(), 0x0C);
}

TEST_F(AnsiTest, UnknownFinalSwallowsTextUntilAKnownOne) {
  // "2c" is not acted on; the collection goes on through "QRSTVWXYZab"
  // (13 characters in all) and gives up; "cd" is text again.
  Receive(Esc("[2cQRSTVWXYZabcd"));
  EXPECT_EQ(tt.Row(2).substr(0, 3), "cd ");
  // Here the "H" ends the swallowed sequence as a cursor position.
  GoTo(screen(), 10, 10);
  Receive(Esc("[2cxH") + "!");
  EXPECT_EQ(cell(1, 1).ch, '!');
}

TEST_F(AnsiTest, EighthBitIsClearedInsideTheSequence) {
  // 0xDB without its eighth bit is "[", 0xB1 is "1", 0xED is "m".
  Receive("\x1b\xdb\xb1\xed");
  // The bytes set bold and the cursor stays at column 1, so none of them were shown as text.
  EXPECT_TRUE(tt.t.ansi.BoldOn);
  EXPECT_EQ(column(), 1);
}

// The hooks get every byte in order, with the eighth bit already cleared from the byte after ESC.
// A capture therefore sees the sequence the interpreter acted on.
TEST_F(AnsiTest, CaptureSeesEveryCharacterOfTheSequence) {
  std::vector<int> seen;
  tt.t.core.receiveHooks.push_back([&](Terminal&, std::uint8_t c) { seen.push_back(c); });
  Receive("a\x1b\xdb" "1mb");
  EXPECT_EQ(seen, (std::vector<int>{'a', 27, '[', '1', 'm', 'b'}));
}

// With AnsiEnabled false, ESC and everything after it are plain text, and the attribute is
// untouched.
TEST_F(AnsiTest, WithAnsiOffEscIsText) {
  tt.t.ansi.AnsiEnabled = false;
  Receive(Esc("[1;31m") + "x");
  EXPECT_EQ(cell(1, 1).ch, kEsc);
  EXPECT_EQ(tt.Row(2).substr(1, 6), "[1;31m");
  EXPECT_EQ(attribute(), 0x0F);
}

// The replay of a recorded script shares the interpreter but answers
// nobody: its replies go to the window.
struct ReplayCase {
  // collected is the sequence text after ESC as handed to PerformControlSequence. shown is what
  // must then appear on window row 5 from column 1.
  const char* name;
  std::string collected;
  std::string shown;
};

class ReplaySequence : public AnsiTest, public ::testing::WithParamInterface<ReplayCase> {};

// The limits are reset to the full window before the call. The replay source writes a reply into
// the window at the cursor instead of sending it.
TEST_P(ReplaySequence, WritesInsteadOfSending) {
  GoTo(screen(), 1, 5);
  SetCursorLimits(tt.t, 1, 1, 80, 24);
  PerformControlSequence(tt.t, GetParam().collected, EscapeSource::Replay);
  EXPECT_EQ(tt.line.TakeSent(), "");
  EXPECT_EQ(tt.Row(6).substr(0, GetParam().shown.size()), GetParam().shown);
}

// The replay's identity text differs from the live one, its position reply has no "[" after ESC,
// and "16n" shows only blanks because the parameter must be exactly 6.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaySequence,
    ::testing::Values(ReplayCase{"Identity", "?J", "\x1b[\"IBM Vistacon v1.0\"R"},
                      ReplayCase{"Position", "6n", "\x1b" "5;1R"},
                      ReplayCase{"PositionNeedsExactlySix", "16n", std::string(10, ' ')}),
    [](const auto& info) { return std::string(info.param.name); });

// In a replay, an empty ESC[m leaves bold set, so 32m gives 0x0A; ESC[0m does clear bold.
TEST_F(AnsiTest, ReplayEmptyResetKeepsBoldAndBlink) {
  tt.t.ansi.BoldOn = true;
  PerformControlSequence(tt.t, "m", EscapeSource::Replay);
  EXPECT_TRUE(tt.t.ansi.BoldOn);
  PerformControlSequence(tt.t, "32m", EscapeSource::Replay);
  EXPECT_EQ(attribute(), 0x0A);
  PerformControlSequence(tt.t, "0m", EscapeSource::Replay);
  EXPECT_FALSE(tt.t.ansi.BoldOn);
}

}  // namespace
}  // namespace corvane::testing
