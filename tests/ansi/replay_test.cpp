// The game-script replay: how its escape reading differs from the live
// interpreter's, the delay answers, and a whole replay with its keys
// (Space, D, ESC) on the screen model.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ansi/replay.h"
#include "ansi/replay_file.h"
#include "ansi/interpreter.h"
#include "core/events.h"
#include "core/main_loop.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// Builds an ESC-led string from the rest of the sequence.
std::string Esc(std::string_view rest) { return "\x1b" + std::string(rest); }

// Cuts trailing blanks. On an all-blank row, find_last_not_of returns npos, npos + 1 wraps to 0,
// and the whole row is erased.
std::string Trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// A terminal as the main loop has it: the terminal window, white on black.
void PrepareWindow(TestTerminal& tt) {
  SelectWindow(tt.t.screen, TerminalWindow);
  SetNormalColours(tt.t.screen);
}

// The bytes through the replay, as the replay loop hands them over.
void Replay(TestTerminal& tt, const TempDir& dir, std::string_view bytes) {
  // Writes the script under a fixed name and passes the open file along with each byte read from
  // it. ASSERT_TRUE here returns from Replay only, not from the calling test.
  dir.Write("SCRIPT.LOG", bytes);
  ViewerFile file;
  ASSERT_TRUE(file.Open("SCRIPT.LOG"));
  std::uint8_t c = 0;
  while (file.ReadByte(c)) ReplayCharacter(tt.t, file, c);
}

// The same bytes received from the line by the main loop, until no
// sequence waits for more (the loop's waits pass in virtual time).
void Receive(TestTerminal& tt, std::string_view bytes) {
  // Runs main-loop passes until one reports nothing done. If a sequence is still pending, IdleWait
  // lets time pass so its timeout can expire, and the loop repeats.
  tt.line.Queue(bytes);
  for (;;) {
    while (MainLoopPass(tt.t)) {
    }
    if (!EscapePending(tt.t)) return;
    IdleWait(tt.t, 100);
  }
}

// Compared field by field against both the replay run and the live run.
struct Outcome {
  std::string row1;   // window row 1, trailing blanks cut
  int attribute;      // of the cell at window column 1, row 1
  std::string sent;   // what went to the line
};

// Each row: a script, what the replay shows, and what the live
// interpreter does with the same bytes.
struct DifferenceCase {
  const char* name;
  std::string bytes;
  Outcome replay;
  Outcome live;
};

const std::string kIdentityShown = "\x1b[\"IBM Vistacon v1.0\"R";

// Where the two paths differ, the replay keeps bit 7 of bytes after ESC, so ESC 0xDB is text. It
// also keeps bold on an empty ESC[m, writes replies instead of sending them, ends at Ctrl-Z, and
// drops a sequence cut off by the end of the script. An ESC as the last byte shows its glyph in
// both.
const DifferenceCase kDifferences[] = {
    {"bit 7 kept: ESC 0xDB is not ESC [",
     Esc("\xDB") + "2JA",
     {"\x1b\xDB" "2JA", 0x0F, ""},
     {"A", 0x0F, ""}},
    {"bit 7 kept: ESC 0xED is not ESC m",
     Esc("[31m") + Esc("\xED") + "A",
     {"\x1b\xED" "A", 0x04, ""},
     {"A", 0x0F, ""}},
    {"bit 7 kept inside a sequence",
     Esc("[3\xB2m") + "A",
     {"A", 0x0F, ""},
     {"A", 0x02, ""}},
    {"empty ESC[m keeps bold",
     Esc("[1m") + Esc("[m") + Esc("[32m") + "A",
     {"A", 0x0A, ""},
     {"A", 0x02, ""}},
    {"ESC[0m still clears bold",
     Esc("[1m") + Esc("[0m") + Esc("[32m") + "A",
     {"A", 0x02, ""},
     {"A", 0x02, ""}},
    {"identity written, not sent",
     Esc("[?J"),
     {kIdentityShown, 0x0F, ""},
     {"", 0x07, "\x1b[\"Corvane\"R"}},
    {"position written, not sent",
     "ab" + Esc("[6n"),
     {"ab\x1b" "1;3R", 0x0F, ""},
     {"ab", 0x0F, "\x1b[1;3R"}},
    {"position only for exactly 6",
     "ab" + Esc("[16n"),
     {"ab", 0x0F, ""},
     {"ab", 0x0F, "\x1b[1;3R"}},
    {"Ctrl-Z ends the script",
     "AB\x1a" "CD",
     {"AB", 0x0F, ""},
     {"AB\x1a" "CD", 0x0F, ""}},
    {"a sequence cut by the end of the script is dropped",
     "AB" + Esc("[3"),
     {"AB", 0x0F, ""},
     {"AB", 0x0F, ""}},
    {"ESC at the end of the script shows its glyph",
     "AB\x1b",
     {"AB\x1b", 0x0F, ""},
     {"AB\x1b", 0x0F, ""}},
    {"an unfinished sequence ended by Ctrl-Z shows nothing after it",
     Esc("[3\x1a" "2mA"),
     {"", 0x07, ""},
     {"A", 0x0F, ""}},
};

// Each case runs on two fresh terminals, both with an open line, so an empty sent string on the
// replay side means the reply was not sent rather than that there was no line. The replay's
// receive hook counter must stay at zero, while the live run goes through the Receive helper.
TEST(ReplayEscape, DiffersFromTheLiveInterpreterAsDocumented) {
  for (const DifferenceCase& c : kDifferences) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TestTerminal replay;
    replay.OpenLine();
    PrepareWindow(replay);
    int captured = 0;
    replay.t.core.receiveHooks.push_back([&](Terminal&, std::uint8_t) { ++captured; });
    Replay(replay, dir, c.bytes);
    EXPECT_EQ(Trimmed(replay.Row(2)), c.replay.row1);
    EXPECT_EQ(replay.Attr(1, 2), c.replay.attribute);
    EXPECT_EQ(replay.line.TakeSent(), c.replay.sent);
    EXPECT_EQ(captured, 0) << "the capture file is not involved";

    TestTerminal live;
    live.OpenLine();
    PrepareWindow(live);
    Receive(live, c.bytes);
    EXPECT_EQ(Trimmed(live.Row(2)), c.live.row1);
    EXPECT_EQ(live.Attr(1, 2), c.live.attribute);
    EXPECT_EQ(live.line.TakeSent(), c.live.sent);
  }
}

// ESC[99;7H clamps to row 24 (screen row 25), and the first ESC[u returns to column 10, row 5,
// where "Y" lands on screen row 6. Bold and the ESC[41m colour stay set on the terminal after the
// replay.
TEST(ReplayEscape, SharesTheInterpretersStateAndRules) {
  TempDir dir;
  TestTerminal tt;
  PrepareWindow(tt);
  Replay(tt, dir,
         Esc("[5;10H") + Esc("[s") + Esc("[99;7H") + "X" + Esc("[u") + "Y" + Esc("[u") +
             Esc("[1;41m"));
  EXPECT_EQ(tt.t.screen.model.at(7, 25).ch, 'X') << "moves are clamped to the limits";
  EXPECT_EQ(tt.t.screen.model.at(10, 6).ch, 'Y') << "the saved cursor comes back once";
  EXPECT_FALSE(tt.t.ansi.CursorSaved);
  EXPECT_TRUE(tt.t.ansi.BoldOn) << "bold stays for the terminal afterwards";
  EXPECT_EQ(tt.t.screen.attribute, 0x4F);
}

// Blank or unparsable answers, including trailing junk and 1e400, give the 0.005 default. Values
// from 0 to below 5 are accepted with surrounding blanks, while 5 or more, or any negative, give
// no value. ReplayDelayMs rounds to the nearest millisecond, so 0.0004 gives 0 and 4.9996 gives
// 5000.
TEST(ReplayDelay, Answers) {
  struct Case {
    const char* answer;
    std::optional<double> delay;
  };
  const Case cases[] = {
      {"", 0.005},       {"   ", 0.005},  {"0", 0.0},       {" 0.25 ", 0.25},
      {"4.999", 4.999},  {"5", {}},       {"5.0", {}},      {"-1", {}},
      {"-0.001", {}},    {"abc", 0.005},  {"1.5x", 0.005},  {"1e400", 0.005},
      {"2e0", 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(ReplayDelayFromAnswer(c.answer), c.delay);
  }
  EXPECT_EQ(ReplayDelayMs(0.005), 5);
  EXPECT_EQ(ReplayDelayMs(0.0), 0);
  EXPECT_EQ(ReplayDelayMs(0.0004), 0);
  EXPECT_EQ(ReplayDelayMs(4.9996), 5000);
}

// A whole Alt-G run. Keys are given by a script of steps: each waits for
// a text to be on the screen and then types its keys.
class ReplaySession : public ::testing::Test {
 protected:
  // A step fires only when waitFor is visible somewhere on the 25 screen rows. Its check runs
  // first, then its keys are delivered in order, a negative entry giving an extended key.
  struct Step {
    std::string waitFor;
    std::vector<int> keys;              // -n: extended key with scan code n
    std::function<void()> check = {};   // run when the step fires
  };

  // Each time the console runs out of keys, at most one step fires, strictly in order. If the next
  // step's text is not showing, no keys are added.
  ReplaySession() {
    PrepareWindow(tt);
    tt.clock.limitMs = 10 * 60 * 1000;  // a replay left waiting fails quickly
    tt.console.whenEmpty = [this](FakeConsole& keys) {
      if (next >= steps.size() || !OnScreen(steps[next].waitFor)) return;
      const Step& step = steps[next++];
      if (step.check) step.check();
      for (int k : step.keys) {
        if (k < 0) {
          keys.Extended(-k);
        } else {
          keys.Key(k);
        }
      }
    };
  }

  // Searches every screen row, the status row included, so a prompt drawn anywhere counts.
  bool OnScreen(std::string_view text) const {
    for (int r = 1; r <= 25; ++r)
      if (tt.Row(r).find(text) != std::string::npos) return true;
    return false;
  }

  // Key codes for the text followed by 13, the Enter that ends an answer.
  static std::vector<int> Typed(std::string_view text) {
    std::vector<int> keys(text.begin(), text.end());
    keys.push_back(13);
    return keys;
  }

  // The step count check catches a session that ended before reaching every scripted prompt.
  void Run() {
    ReplayGameScript(tt.t);
    EXPECT_EQ(next, steps.size()) << "every scripted step was reached";
  }

  TempDir dir;
  TestTerminal tt;
  std::vector<Step> steps;
  std::size_t next = 0;
};

TEST_F(ReplaySession, PlaysTheScriptWithItsColoursAndGivesTheScreenBack) {
  Screen& s = tt.t.screen;
  DrawStatusLine(s);
  GoTo(s, 7, 9);
  const Cells before = s.model.cells;
  // ANSI is off beforehand, to show the replay turns it on for itself and then restores the old
  // setting.
  tt.t.ansi.AnsiEnabled = false;
  dir.Write("GAME.LOG", "Hello\r\n" + Esc("[1;31m") + "Red");

  steps = {
      {"Name of File To Be Viewed?", Typed("GAME.LOG"),
       [&] {
         EXPECT_EQ(Trimmed(tt.Row(1)),
                   "=== ALT G-View Game Script. SPACE Pauses. D Changes Delay. ESC Quits ===");
         EXPECT_EQ(tt.Attr(1, 1), 0x31);
         EXPECT_EQ(tt.Attr(29, 1), 0x35) << "SPACE";
         EXPECT_EQ(tt.Attr(43, 1), 0x34) << "D";
         EXPECT_EQ(tt.Attr(60, 1), 0x30) << "ESC";
         EXPECT_TRUE(tt.t.ansi.AnsiEnabled) << "a replay always interprets ANSI";
       }},
      {"DEFAULT = 0.005", Typed("0")},
      {"Press Enter to Exit", {13},
       [&] {
         EXPECT_EQ(Trimmed(tt.Row(2)), "Hello");
         // The first script line sits on window row 1 (screen row 2). ESC[1;31m then changes the
         // colour of "Red" on the next row.
         EXPECT_EQ(tt.Attr(1, 2), 0x1F) << "the replay starts white on blue";
         EXPECT_EQ(tt.Row(3).substr(0, 3), "Red");
         EXPECT_EQ(tt.Attr(1, 3), 0x1C);
         EXPECT_FALSE(OnScreen("Name of File")) << "the questions are gone";
         EXPECT_TRUE(OnScreen(" ==================="));
       }},
  };
  Run();

  // Cells, window depth, attribute and the cursor at (7, 9) all come back exactly.
  EXPECT_EQ(s.model.cells, before);
  EXPECT_EQ(s.depth, 0);
  EXPECT_EQ(s.attribute, 0x0F);
  EXPECT_EQ(CursorColumn(s), 7);
  EXPECT_EQ(CursorRow(s), 9);
  EXPECT_FALSE(tt.t.ansi.AnsiEnabled) << "the ANSI toggle is put back";
  EXPECT_TRUE(tt.t.ansi.BoldOn) << "the script's bold stays";
}

// "nothing.log" does not open, so the name is asked for again. An empty answer then leaves without
// replaying, with the screen and depth restored.
TEST_F(ReplaySession, BadNamesAreAskedForAgainAndEmptyGivesUp) {
  Screen& s = tt.t.screen;
  const Cells before = s.model.cells;
  steps = {
      {"Name of File To Be Viewed?", Typed("nothing.log")},
      {" Invalid Filename.  New Name for Game Script?", {13}},
  };
  Run();
  EXPECT_EQ(s.model.cells, before);
  EXPECT_EQ(s.depth, 0);
  EXPECT_TRUE(tt.t.ansi.AnsiEnabled);
}

// "5" and "-1" are refused before 4.999 is accepted. The one-character script then takes at least
// 4999 of virtual time for its single delay.
TEST_F(ReplaySession, OutOfRangeDelaysAreRefused) {
  dir.Write("GAME.LOG", "x");
  steps = {
      {"Name of File To Be Viewed?", Typed("GAME.LOG")},
      {"DEFAULT = 0.005", Typed("5")},
      {"Improper delay time.", Typed("-1"),
       [&] {
         EXPECT_TRUE(OnScreen(" zero seconds and less than five seconds."));
         EXPECT_EQ(tt.Attr(2, 21), 0x4F) << "the refusal is white on red";
       }},
      {"Improper delay time.", Typed("4.999"),
       [&] { EXPECT_EQ(Trimmed(tt.Row(14)), "") << "the refused answer is cleared"; }},
      {"Press Enter to Exit", {13}},
  };
  const std::int64_t start = tt.clock.nowMs;
  Run();
  EXPECT_GE(tt.clock.nowMs - start, 4999) << "the accepted delay is used";
}

// Eight characters at 0.25 s each must take at least 8 × 250 = 2000 ms of virtual time.
TEST_F(ReplaySession, TheDelayIsWaitedAfterEveryCharacter) {
  dir.Write("GAME.LOG", "abcdefgh");
  steps = {
      {"Name of File To Be Viewed?", Typed("GAME.LOG")},
      {"DEFAULT = 0.005", Typed("0.25")},
      {"Press Enter to Exit", {13}},
  };
  const std::int64_t start = tt.clock.nowMs;
  Run();
  EXPECT_GE(tt.clock.nowMs - start, 8 * 250);
}

// Space at "abc" freezes the replay. 'x', an extended key and 'D' all leave it frozen with nothing
// more shown, and only a second Space resumes it.
TEST_F(ReplaySession, SpaceFreezesUntilSpaceAgain) {
  dir.Write("GAME.LOG", Esc("[32m") + "abcdef");
  auto frozen = [&] {
    EXPECT_TRUE(OnScreen(" Press Space to Continue "));
    EXPECT_EQ(Trimmed(tt.Row(2)), "abc") << "nothing more is replayed while frozen";
  };
  steps = {
      {"Name of File To Be Viewed?", Typed("GAME.LOG")},
      {"DEFAULT = 0.005", Typed("0")},
      {"abc", {' '}},
      {" Press Space to Continue ", {'x'},
       [&] {
         EXPECT_EQ(tt.Attr(40, 25), 0x4F);
         frozen();
       }},
      // Alt-D arrives as 0 and 32, the code of Space; it must not thaw.
      {" Press Space to Continue ", {-32}, frozen},
      {" Press Space to Continue ", {'D'}, frozen},
      {" Press Space to Continue ", {' '}, frozen},
      {"Press Enter to Exit", {13},
       [&] {
         EXPECT_EQ(Trimmed(tt.Row(2)), "abcdef");
         EXPECT_FALSE(OnScreen("Press Space")) << "the pause prompt is gone";
         EXPECT_FALSE(OnScreen("Amount of Time")) << "a D typed while frozen is ignored";
         EXPECT_EQ(tt.Attr(4, 2), tt.Attr(3, 2)) << "the script's colour goes on after a pause";
       }},
  };
  Run();
}

// 'd' at "abc" opens the delay dialog, where 7 is refused and 0.5 accepted. The remaining three
// characters then take at least 3 × 500 from the refusal onward.
TEST_F(ReplaySession, DChangesTheDelay) {
  dir.Write("GAME.LOG", "abcdef");
  std::int64_t changedAt = 0;
  steps = {
      {"Name of File To Be Viewed?", Typed("GAME.LOG")},
      {"DEFAULT = 0.005", Typed("0")},
      {"abc", {'d'}},
      {"Amount of Time", Typed("7"),
       [&] {
         EXPECT_EQ(tt.Attr(1, 3), 0x71) << "the delay dialog is blue on light grey";
         EXPECT_FALSE(OnScreen("abc")) << "over a cleared window";
       }},
      {"Improper delay time.", Typed("0.5"),
       [&] {
         EXPECT_EQ(tt.Attr(2, 21), 0x74) << "refused in red on light grey";
         changedAt = tt.clock.nowMs;
       }},
      {"Press Enter to Exit", {13},
       [&] {
         EXPECT_EQ(Trimmed(tt.Row(2)), "abcdef");
         EXPECT_FALSE(OnScreen("Amount of Time"));
         EXPECT_GE(tt.clock.nowMs - changedAt, 3 * 500) << "the new delay is used";
       }},
  };
  Run();
}

// ESC at "abc" ends the replay with no end prompt, leaves no key unread in the console, and gives
// the screen back as it was.
TEST_F(ReplaySession, EscEndsAtOnceWithoutTheEndPrompt) {
  Screen& s = tt.t.screen;
  const Cells before = s.model.cells;
  dir.Write("GAME.LOG", "abcdef");
  steps = {
      {"Name of File To Be Viewed?", Typed("GAME.LOG")},
      {"DEFAULT = 0.005", Typed("0")},
      {"abc", {27}},
  };
  Run();
  EXPECT_EQ(s.model.cells, before);
  EXPECT_EQ(s.depth, 0);
  EXPECT_TRUE(tt.console.codes.empty());
}

// Extended keys whose scan codes equal the replay keys are ignored, so all six characters are
// shown.
TEST_F(ReplaySession, ExtendedKeysDoNotPassForReplayKeys) {
  dir.Write("GAME.LOG", "abcdef");
  // F10 (scan code 68, 'D'), Alt-D (32, Space) and scan code 27.
  steps = {
      {"Name of File To Be Viewed?", Typed("GAME.LOG")},
      {"DEFAULT = 0.005", Typed("0")},
      {"ab", {-68, -32, -27}},
      {"Press Enter to Exit", {13},
       [&] {
         EXPECT_EQ(Trimmed(tt.Row(2)), "abcdef");
       }},
  };
  Run();
}

// An empty delay answer takes the default. A script ending inside ESC[1;3 drops that sequence but
// still reaches the end prompt with "abc" shown.
TEST_F(ReplaySession, AScriptEndingInsideASequenceStillEndsWithThePrompt) {
  dir.Write("GAME.LOG", "abc" + Esc("[1;3"));
  steps = {
      {"Name of File To Be Viewed?", Typed("GAME.LOG")},
      {"DEFAULT = 0.005", Typed("")},
      {"Press Enter to Exit", {13}, [&] { EXPECT_EQ(Trimmed(tt.Row(2)), "abc"); }},
  };
  Run();
}

}  // namespace
}  // namespace corvane::testing
