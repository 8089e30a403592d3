// The prompt-wait engine on a loop line in virtual time: what is stored,
// when a line is handed over, keys while waiting, and the attention tune.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "capture/capture.h"
#include "core/scrollback_view.h"
#include "macros/wait_for_line.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// Each test starts from a fresh terminal with the line open, the terminal window selected and
// normal colours. The fields are the state that WaitForLine reads and updates in place between
// calls. line keeps text not yet handed over, so whatever one Wait leaves behind begins the next.
// running is cleared by a stop key and must be set again before waiting once more.
class WaitForLineTest : public ::testing::Test {
 protected:
  // The window and colours are set before any wait, so shown text lands in the rows that Row and
  // Attr read. The first received line appears on row 2.
  WaitForLineTest() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    // A wait that never ends fails within a virtual minute.
    tt.clock.limitMs = 60'000;
  }

  // Returns the number of words handed over, or 0 when the wait was stopped. With no terminators,
  // a wait in these tests ends at a line feed, at the 80-character cut or at a stop key.
  int Wait(std::string terminators = "") {
    return WaitForLine(tt.t, kPromptDelimiters, line, std::move(terminators), words, running);
  }
  // Copies only the first count entries. The tests' words[i] counts from 1, so words[1] is
  // Words()[0].
  std::vector<std::string> Words() const {
    return {words.words.begin(), words.words.begin() + words.count};
  }

  TestTerminal tt;
  std::string line;
  WordList words;
  bool running = true;
};

// A call that starts with running clear reads nothing. The five bytes of "abc\r\n" stay queued,
// the typed key stays unread and nothing is sent.
TEST_F(WaitForLineTest, ClearFlagReturnsAtOnceTakingNothing) {
  running = false;
  tt.line.Queue("abc\r\n");
  tt.console.Type("x");
  EXPECT_EQ(Wait(), 0);
  EXPECT_EQ(tt.line.incoming.size(), 5u);
  EXPECT_EQ(tt.console.codes.size(), 1u);
  EXPECT_EQ(tt.line.TakeSent(), "");
}

TEST_F(WaitForLineTest, LineFeedHandsOverTheWordsWithoutTheCarriageReturn) {
  tt.line.Queue("We are buying up to 2460.\r\n");
  // There are six blank-separated words. The carriage return before the line feed is dropped, so
  // the last word is "2460." with nothing after it.
  EXPECT_EQ(Wait(), 6);
  EXPECT_EQ(Words(), (std::vector<std::string>{"We", "are", "buying", "up", "to", "2460."}));
  EXPECT_EQ(line, "") << "the buffer is emptied after a line with words";
  EXPECT_TRUE(running);
}

TEST_F(WaitForLineTest, CarriageReturnIsNeitherStoredNorALineEnd) {
  tt.line.Queue("abc\rdef\n");
  // "abc\rdef\n" gives one word. The carriage return is skipped rather than splitting the text or
  // ending the line, and the line feed ends it.
  EXPECT_EQ(Wait(), 1);
  EXPECT_EQ(words[1], "abcdef");
}

TEST_F(WaitForLineTest, CommandPromptComesInTwoPiecesAndItsBlankStartsTheNextLine) {
  tt.line.Queue("Command [TL=00:00:00]:[274] (?=Help)? ");
  // With "?" as terminator, the question mark inside "(?" ends the first piece as three words:
  // "Command", "[TL=00:00:00]:[274]" and "(?". The second wait picks up at "=Help)?".
  ASSERT_EQ(Wait("?"), 3);
  EXPECT_EQ(words.Last(), "(?") << "the first question mark ends the first piece";
  ASSERT_EQ(Wait("?"), 1);
  EXPECT_EQ(words[1], "=Help)?");

  // A lone blank ends nothing, so without a queued Alt-Q this wait would idle until the clock's
  // limit. The stop lets the test see what is left over.
  tt.console.Extended(scan::AltQ);
  EXPECT_EQ(Wait("?"), 0);
  EXPECT_EQ(line, " ") << "the trailing blank waits in the buffer";
}

TEST_F(WaitForLineTest, PrintableTerminatorIsTheLastCharacterOfTheLastWord) {
  struct Case {
    std::string text;
    std::string terminators;
    std::string last;
  };
  // Several terminators may be given, and any one of them ends the line, kept as the last
  // character of its word. In the third case the "?" follows a blank and so is a word of its own.
  // Each case's text ends at its terminator, so the buffer is empty when the next case starts.
  for (const Case& c : std::vector<Case>{{"Press [Pause]", "]", "[Pause]"},
                                         {"We're not interested.", "!.", "interested."},
                                         {"Your offer [1,552] ?", "?", "?"}}) {
    tt.line.Queue(c.text);
    ASSERT_GT(Wait(c.terminators), 0) << c.text;
    EXPECT_EQ(words.Last(), c.last) << c.text;
  }
}

TEST_F(WaitForLineTest, LongLineIsCutAtEightyCharacters) {
  // The 100 characters have no line end. The first wait hands over the first 80 as one word, and
  // the other 20 stay pending until Alt-Q stops the second wait.
  tt.line.Queue(std::string(100, 'a'));
  ASSERT_EQ(Wait(), 1);
  EXPECT_EQ(words[1], std::string(80, 'a'));

  tt.console.Extended(scan::AltQ);
  EXPECT_EQ(Wait(), 0);
  EXPECT_EQ(line, std::string(20, 'a')) << "the rest begins the next line";
}

TEST_F(WaitForLineTest, WordlessLinesStayAndLaterTextIsAppended) {
  // Worked example: three blanks, a dropped \r and a wordless line feed, then two blanks, \r and
  // another wordless line feed, then "ab". That leaves five blanks and "ab", because a line feed
  // without words neither hands anything over nor clears the buffer.
  tt.line.Queue("   \r\n  \r\nab");
  tt.console.Extended(scan::AltQ);
  EXPECT_EQ(Wait(), 0);
  EXPECT_EQ(line, "     ab");

  // Alt-Q cleared running, and the leftover blanks are cleared by hand so the next line starts
  // from scratch. The blank line before "Sector 274" adds only blanks, which are not words.
  running = true;
  line.clear();
  tt.line.Queue("  \r\nSector 274\r\n");
  ASSERT_EQ(Wait(), 2);
  EXPECT_EQ(Words(), (std::vector<std::string>{"Sector", "274"}));
}

TEST_F(WaitForLineTest, FullBufferOfBlanksDropsItsOldestText) {
  // 300 blanks in lines of ten: never a word, never more than 255 kept.
  for (int i = 0; i < 30; ++i) tt.line.Queue(std::string(10, ' ') + "\n");
  tt.console.Extended(scan::AltQ);
  EXPECT_EQ(Wait(), 0);
  // The buffer ends full at kLineBufferSize blanks. Once it is full, each new character pushes out
  // the oldest.
  EXPECT_EQ(line, std::string(kLineBufferSize, ' '));

  // A new call stores from the first place again.
  running = true;
  tt.line.Queue("xy\n");
  ASSERT_EQ(Wait(), 1);
  EXPECT_EQ(words[1], "xy");

  // Within one call, past 80 characters the first printable character is
  // handed over at once.
  for (int i = 0; i < 30; ++i) tt.line.Queue(std::string(10, ' ') + "\n");
  tt.line.Queue("xy\n");
  // Here the 300 blanks arrive in the same call as "xy", so the count is already past 80 when "x"
  // comes, and "x" alone is handed over. The buffer still never grows past its fixed size.
  ASSERT_EQ(Wait(), 1);
  EXPECT_EQ(words[1], "x");
  EXPECT_LE(line.size(), kLineBufferSize);
}

TEST_F(WaitForLineTest, AltQStopsTheWaitAndKeepsPendingText) {
  struct Case {
    std::string received;
    std::string pending;
  };
  for (const Case& c : std::vector<Case>{{"", ""}, {"Your off", "Your off"}}) {
    running = true;
    line.clear();
    // 7 is a marker value. An unchanged count shows that the stop hands over no words, not even an
    // empty list.
    words.count = 7;
    tt.line.Queue(c.received);
    tt.console.Extended(scan::AltQ);
    EXPECT_EQ(Wait("?"), 0);
    EXPECT_FALSE(running);
    EXPECT_EQ(line, c.pending);
    EXPECT_EQ(words.count, 7) << "no words are handed over";
    EXPECT_EQ(tt.line.TakeSent(), "");
  }
}

TEST_F(WaitForLineTest, OtherExtendedKeysAreDroppedWithTheBellAndSendNothing) {
  // F7 and Alt-X mean nothing during a wait. Each is taken off the queue with one bell, giving
  // two, and only the Alt-Q behind them ends the wait.
  tt.console.Extended(scan::F7);
  tt.console.Extended(scan::AltX);
  tt.console.Extended(scan::AltQ);
  EXPECT_EQ(Wait(), 0);
  EXPECT_EQ(tt.line.TakeSent(), "");
  EXPECT_TRUE(tt.console.codes.empty());
  EXPECT_EQ(tt.console.bells, 2);
}

// A key typed while a macro waits would land in the middle of the
// macro's answer: none reaches the game.
TEST_F(WaitForLineTest, TypedKeysAreDroppedWithTheBellAndNotShown) {
  tt.t.core.LocalEcho = true;      // no echo while a macro waits
  tt.t.core.InputLineMode = true;  // nor the input line
  // The digit and the Enter each ring the bell once, for two bells. The blank row 2 shows that
  // neither was echoed, even with echo and the input line switched on.
  tt.console.Type("9\r");
  tt.console.Extended(scan::AltQ);
  Wait();
  EXPECT_EQ(tt.line.TakeSent(), "");
  EXPECT_EQ(tt.console.bells, 2);
  EXPECT_EQ(tt.Row(2), std::string(80, ' '));
}

TEST_F(WaitForLineTest, EscStopsTheMacroAsAltQDoes) {
  tt.line.Queue("Your off");
  // Esc is a stop key like Alt-Q, so it rings no bell, unlike the dropped keys.
  tt.console.Key(key::Esc);
  EXPECT_EQ(Wait("?"), 0);
  EXPECT_FALSE(running);
  EXPECT_EQ(line, "Your off");
  EXPECT_EQ(tt.line.TakeSent(), "");
  EXPECT_EQ(tt.console.bells, 0);
}

TEST_F(WaitForLineTest, TheScrollbackOpensOverTheWaitAndTakesItsOwnKeys) {
  tt.console.Extended(scan::AltB);
  tt.console.Key(key::Esc);  // leaves the view, not the macro
  bool viewWasOpen = false;
  // Runs before each read from the line. It records that the view was seen open, and it queues
  // "ready" only after the view has closed and the console queue is empty. A result of 1 therefore
  // proves the wait carried on after Esc left the view, instead of ending with it.
  tt.line.beforeRead = [&] {
    if (ScrollbackViewOpen(tt.t)) viewWasOpen = true;
    if (!viewWasOpen || ScrollbackViewOpen(tt.t) || !tt.console.codes.empty()) return;
    tt.line.beforeRead = nullptr;
    tt.line.Queue("ready\n");
  };
  EXPECT_EQ(Wait(), 1);
  EXPECT_TRUE(viewWasOpen);
  EXPECT_TRUE(running) << "ESC in the view leaves the view only";
  EXPECT_EQ(Words(), std::vector<std::string>{"ready"});
  EXPECT_EQ(tt.line.TakeSent(), "");
}

TEST_F(WaitForLineTest, TheHelpScreenShowsOverTheWait) {
  tt.console.Extended(scan::F1);
  std::string heading;
  // Called when the console has no keys left, which is while the help screen waits for one. The
  // guard makes it act once: it keeps row 2 as the heading, closes the help with a key and queues
  // Alt-Q to end the wait.
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (!heading.empty()) return;
    heading = tt.Row(2);
    c.Type("x");  // closes the help screen
    c.Extended(scan::AltQ);
  };
  EXPECT_EQ(Wait(), 0);
  EXPECT_NE(heading.find("Corvane Help Screen"), std::string::npos) << heading;
  EXPECT_EQ(tt.line.TakeSent(), "");
  EXPECT_EQ(tt.console.bells, 0);
}

TEST_F(WaitForLineTest, ReceivedTextComesBeforeWaitingKeys) {
  tt.line.Queue("ready\n");
  tt.console.Extended(scan::AltQ);
  // The queued line is taken first and handed over while Alt-Q is still waiting. The next call
  // then reads the Alt-Q and stops.
  EXPECT_EQ(Wait(), 1);
  EXPECT_TRUE(running) << "Alt-Q is read only once the line is empty";
  EXPECT_EQ(Wait(), 0);
  EXPECT_FALSE(running);
}

TEST_F(WaitForLineTest, EscapeWithAnsiOffIsShownButNotStored) {
  tt.t.ansi.AnsiEnabled = false;
  tt.line.Queue("\x1b[1mHi\n");
  ASSERT_EQ(Wait(), 1);
  EXPECT_EQ(words[1], "[1mHi");
  // The ESC takes column 1 of row 2 and the rest of the text follows it. The stored word starts
  // after the ESC, as "[1mHi".
  EXPECT_EQ(tt.t.screen.model.at(1, 2).ch, 27) << "the ESC is written to the screen";
  EXPECT_EQ(tt.Row(2).substr(1, 5), "[1mHi");
}

TEST_F(WaitForLineTest, EscapeWithAnsiOnIsInterpretedAndNeitherShownNorStored) {
  tt.line.Queue("\x1b[1;33m1,562\x1b[0;32m credits.\r\n");
  // Both sequences are consumed, leaving "1,562" and "credits." as the two words, with no trace of
  // the escapes on the row. The second sequence comes after the number, so column 1 keeps the
  // first sequence's colour.
  ASSERT_EQ(Wait(), 2);
  EXPECT_EQ(words[1], "1,562");
  EXPECT_EQ(tt.Row(2).substr(0, 14), "1,562 credits.");
  EXPECT_EQ(tt.Attr(1, 2), 0x0E) << "bold yellow from the sequence";
}

TEST_F(WaitForLineTest, CaptureFileOneTakesEveryByteAndFileTwoWhatIsShown) {
  InitCaptures(tt.t);
  InstallCaptureHooks(tt.t);
  CaptureFile(tt.t, 1).capturing = true;
  CaptureFile(tt.t, 2).capturing = true;
  tt.t.core.ReceiveMask = 0x7F;  // the strip mask is the main loop's, not the engine's
  auto captured = [&](int n) {
    // Only the first count bytes of the buffer hold captured data.
    const CaptureBuffer& b = CaptureFile(tt.t, n);
    return std::string(b.data.begin(), b.data.begin() + b.count);
  };

  // 0xC4 has its top bit set. It survives in the word and in both captures even with the mask set,
  // which shows the engine does not apply the mask. File 1 differs from file 2 only by the escape
  // sequence, which ANSI interpretation keeps off the screen.
  tt.line.Queue("\x1b[0m\xC4x\r\n");
  ASSERT_EQ(Wait(), 1);
  EXPECT_EQ(words[1], "\xC4x");
  EXPECT_EQ(captured(1), "\x1b[0m\xC4x\r\n");
  EXPECT_EQ(captured(2), "\xC4x\r\n") << "no escape sequence while ANSI is on";

  tt.t.ansi.AnsiEnabled = false;
  tt.line.Queue("\x1b[1mHi\n");
  ASSERT_EQ(Wait(), 1);
  EXPECT_EQ(captured(2), "\xC4x\r\n\x1b[1mHi\n") << "the ESC is shown, so captured";
}

TEST_F(WaitForLineTest, FormFeedClearsTheWindow) {
  // The first wait hands over "old text". The form feed then clears the window, so "new" is
  // written on row 2 and row 3 stays blank. Without the clear, "new" would sit on row 3 under the
  // old text.
  tt.line.Queue("old text\r\n\x0c" "new\n");
  ASSERT_EQ(Wait(), 2);
  ASSERT_EQ(Wait(), 1);
  EXPECT_EQ(tt.Row(2).substr(0, 3), "new");
  EXPECT_EQ(tt.Row(3), std::string(80, ' '));
}

TEST_F(WaitForLineTest, IdlesThroughTheClockWhileNothingArrives) {
  // The game answers five virtual seconds later.
  std::int64_t due = tt.clock.nowMs + 5000;
  // Queues the answer once the virtual clock reaches due, then removes itself. Every earlier read
  // finds nothing, so the engine must wait in the clock.
  tt.line.beforeRead = [&] {
    if (tt.clock.nowMs >= due && tt.line.incoming.empty()) {
      tt.line.Queue("Sector 1\n");
      tt.line.beforeRead = nullptr;
    }
  };
  ASSERT_EQ(Wait(), 2);
  EXPECT_GE(tt.clock.nowMs, due);
  // Every empty pass blocked in the clock instead of polling again at once.
  EXPECT_LE(tt.clock.waits, 5000 / kIdleWaitMs + 2);
  // Together the two bounds pin the number of idle waits to five seconds' worth, give or take two.
  EXPECT_GE(tt.clock.waits, 5000 / kIdleWaitMs);
}

// Worked example: nine 100 ms notes make 900 ms. The 2700 ms total leaves 1800 ms, which is nine
// 200 ms rests. The notes come in three groups of 440, 660 and 440 Hz.
TEST(AlertTuneTest, PlaysNineTonesWithRestsAsOneTune) {
  TestTerminal tt;
  AlertTune(tt.t);
  std::vector<int> notes;
  int totalMs = 0;
  for (const ToneRecord& r : tt.speaker.tones) {
    totalMs += r.ms;
    if (r.hz != 0) {
      notes.push_back(r.hz);
      EXPECT_EQ(r.ms, 100);
    } else {
      EXPECT_EQ(r.ms, 200);
    }
  }
  EXPECT_EQ(notes, (std::vector<int>{440, 660, 440, 440, 660, 440, 440, 660, 440}));
  EXPECT_EQ(totalMs, 2700);
  // A tune count of one means the whole sequence went to the speaker as a single tune rather than
  // tone by tone.
  EXPECT_EQ(tt.speaker.tunes, 1);
}

TEST_F(WaitForLineTest, TheScreenLineHoldsAPromptHandedOverInPiecesAndAPauseErased) {
  ScreenLine screen;
  // This overload also fills a ScreenLine with the whole text of the current screen line and how
  // that line ended. That text can differ from the words handed over.
  auto wait = [&](std::string terminators) {
    return WaitForLine(tt.t, kPromptDelimiters, line, std::move(terminators), words, running, screen);
  };
  tt.line.Queue("Line one\r\nCommand [TL=00:00:00]:[274] (?=Help)? ");
  // "Line one" ends at its line feed. The prompt then comes in two pieces: screen.text grows from
  // the first piece to the whole prompt, while the words cover only each piece.
  EXPECT_EQ(wait("?"), 2);
  EXPECT_EQ(screen.text, "Line one");
  EXPECT_EQ(screen.end, LineEnd::LineFeed);
  EXPECT_EQ(wait("?"), 3);
  EXPECT_EQ(screen.text, "Command [TL=00:00:00]:[274] (?");
  EXPECT_EQ(screen.end, LineEnd::Terminator);
  EXPECT_EQ(wait("?"), 1);
  EXPECT_EQ(Words().back(), "=Help)?");
  EXPECT_EQ(screen.text, "Command [TL=00:00:00]:[274] (?=Help)?") << "the whole prompt";
  // The pause prompt is answered and erased with a carriage return: the
  // row after it starts a line of its own.
  tt.line.Queue("\r\n[Pause]\r\x1b[K  313  314\r\n");
  // The "\r\n" after the prompt ends a line holding only a blank, and "[Pause]" is then a screen
  // line of its own. After the carriage return and the erase, screen.text starts again at "  313
  // 314", with its leading blanks kept.
  EXPECT_EQ(wait("]"), 1);
  EXPECT_EQ(screen.text, "[Pause]");
  EXPECT_EQ(wait("]"), 2);
  EXPECT_EQ(screen.text, "  313  314");
  EXPECT_EQ(screen.end, LineEnd::LineFeed);
}

// A course plot row of exactly 80 characters (a 20,000-sector game's
// path wraps there) is handed over whole before its line feed comes. The
// line feed must still end it: its reader joined the next row to the row
// before and booked a warp the universe lacks.
TEST_F(WaitForLineTest, ALineOfExactlyTheHandOverLengthStillEndsAtItsLineFeed) {
  // A row of kHandOverLength characters is handed over at once, with end Length. The row's "\r",
  // reset sequence and line feed then end that same screen line, so the second wait reports
  // LineFeed with the row unchanged. The third wait starts fresh at " 1 > 2".
  ScreenLine screen;
  auto wait = [&] { return WaitForLine(tt.t, kPromptDelimiters, line, "", words, running, screen); };
  const std::string row = " (16389) > (15290) > (7845) > (7924) > (18494) > (4416) > (16650) > (8150) > 4 >";
  ASSERT_EQ(row.size(), kHandOverLength);
  tt.line.Queue(row + "\r\x1b[0m\n 1 > 2\r\x1b[0m\n");
  EXPECT_GT(wait(), 0);
  EXPECT_EQ(screen.end, LineEnd::Length);
  EXPECT_GT(wait(), 0);
  EXPECT_EQ(screen.end, LineEnd::LineFeed) << "the row's own line feed ends it";
  EXPECT_EQ(screen.text, row);
  EXPECT_GT(wait(), 0);
  EXPECT_EQ(screen.text, " 1 > 2");
  EXPECT_EQ(screen.end, LineEnd::LineFeed);
}

TEST_F(WaitForLineTest, TheScreenLineOfAnEndlessLineIsCappedAndMarked) {
  ScreenLine screen;
  tt.line.Queue(std::string(kScreenLineMax + 100, 'x') + "\n");
  // The loop waits until the line feed has ended the marked line. It is bounded at 20 passes so
  // the test ends even if the mark never comes. The text is cut to kScreenLineMax characters.
  for (int i = 0; i < 20 && !(screen.end == LineEnd::LineFeed && screen.overlong); ++i)
    WaitForLine(tt.t, kPromptDelimiters, line, "", words, running, screen);
  EXPECT_TRUE(screen.overlong);
  EXPECT_EQ(screen.text.size(), kScreenLineMax);
}

}  // namespace
}  // namespace corvane::testing
