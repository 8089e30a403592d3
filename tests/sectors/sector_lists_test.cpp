// The unknown and extreme sector lists: the extreme sector file, the
// game's list of unexplored sectors, the displays and the file dialogue.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fake_computer.h"
#include "screen/windows.h"
#include "sectors/sector_lists.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// Appends the sectors in the given order, then sets next, the 1-based index of the first entry not
// yet used; the default 1 leaves every entry unused.
ExtremeSectorList ListOf(std::initializer_list<int> sectors, int next = 1) {
  ExtremeSectorList l;
  for (int s : sectors) l.Append(s);
  l.next = next;
  return l;
}

// Collects entries[next] through entries[count] inclusive, so slot 0 is never read and a next past
// count gives an empty vector.
std::vector<int> Unused(const ExtremeSectorList& l) {
  std::vector<int> out;
  for (int i = l.next; i <= l.count; ++i) out.push_back(l.entries[static_cast<std::size_t>(i)]);
  return out;
}

TEST(ExtremeFile, WhatIsSavedReadsBackInOrderFromTheFirstEntry) {
  TempDir dir;
  ASSERT_TRUE(WriteExtremeFile("ext.txt", ListOf({12, 4999, 7, 30000}, 1)));
  // Each number is right-aligned in four columns and never cut, so 30000 takes five; every line
  // ends in CR LF.
  EXPECT_EQ(dir.Read("ext.txt"), "  12\r\n4999\r\n   7\r\n30000\r\n");
  // The target starts with three entries and next at 3; the read must replace them and set next
  // back to 1, not append.
  ExtremeSectorList back = ListOf({1, 2, 3}, 3);
  ASSERT_TRUE(ReadExtremeFile("ext.txt", back));
  EXPECT_EQ(Unused(back), (std::vector<int>{12, 4999, 7, 30000}));
  EXPECT_EQ(back.next, 1);
}

TEST(ExtremeFile, OnlyTheEntriesNotYetUsedAreSaved) {
  TempDir dir;
  // With next 4 past a count of 3 nothing is unused: the file is still written, empty, and the
  // write reports success.
  ASSERT_TRUE(WriteExtremeFile("none", ListOf({1, 2, 3}, 4)));
  EXPECT_EQ(dir.Read("none"), "");
  ASSERT_TRUE(WriteExtremeFile("one", ListOf({1, 2, 3}, 3)));
  EXPECT_EQ(dir.Read("one"), "   3\r\n");
}

TEST(ExtremeFile, LinesWithoutANumberAreSkippedAndTheListHolds20000) {
  TempDir dir;
  // Only a number leading a line is taken: the text after 17 is ignored, "abc", the empty line and
  // the lone "-" add nothing, and the last line counts without a line end.
  dir.Write("odd", "  17 trailing text\nabc\n\n-\r\n  42\r\n88");
  ExtremeSectorList l;
  ASSERT_TRUE(ReadExtremeFile("odd", l));
  EXPECT_EQ(Unused(l), (std::vector<int>{17, 42, 88}));
  std::string many;
  // 20,000 lines of "5" all land in the list, so count reaches 20,000.
  for (int i = 0; i < 20000; ++i) many += "5\n";
  dir.Write("many", many);
  ASSERT_TRUE(ReadExtremeFile("many", l));
  EXPECT_EQ(l.count, 20000);
}

TEST(ExtremeFile, ZeroAndNegativeNumbersNameNoSector) {
  TempDir dir;
  // "+5" is read as 5; 0, -1 and -32768 are dropped.
  dir.Write("signed", "0\n-1\n-32768\n  +5\n   7\n");
  ExtremeSectorList l;
  ASSERT_TRUE(ReadExtremeFile("signed", l));
  EXPECT_EQ(Unused(l), (std::vector<int>{5, 7}));
}

TEST(ExtremeFile, NamesThatDoNotOpenLeaveTheListAlone) {
  TempDir dir;
  ExtremeSectorList l = ListOf({9});
  EXPECT_FALSE(ReadExtremeFile("missing", l));
  // "." names the current directory, which is the TempDir, as the paired dir.Write and bare-name
  // reads show.
  EXPECT_FALSE(ReadExtremeFile(".", l)) << "a directory is not a file";
  EXPECT_FALSE(WriteExtremeFile("no/such/dir/x", l));
  EXPECT_EQ(Unused(l), (std::vector<int>{9}));
}

// Reads the file in a child process given 20 seconds: 1 loaded, 0
// refused, -1 still reading when the time ran out.
int ReadsInChild(const std::string& name) {
  // The read runs in a forked child so a read that blocks is ended by alarm's SIGALRM, whose
  // default action kills the process; _exit leaves without running the test framework's exit
  // handlers in the copy.
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(20);
    ExtremeSectorList l;
    _exit(ReadExtremeFile(name, l) ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by the alarm did not exit normally, giving -1.
  if (!WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(ExtremeFile, OnlyRegularFilesOfBoundedLinesAreRead) {
  TempDir dir;
  // 0 rather than -1: the endless device is refused before the 20 seconds run out.
  EXPECT_EQ(ReadsInChild("/dev/zero"), 0) << "an endless device is refused at once";
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  EXPECT_EQ(ReadsInChild("pipe"), 0) << "a pipe with no writer is refused, not waited on";

  ExtremeSectorList l = ListOf({9});
  // Two million characters with no line end.
  dir.Write("oneline", std::string(2'000'000, '7'));  // a huge file without a line end
  EXPECT_FALSE(ReadExtremeFile("oneline", l));
  std::string lines;
  // 200,000 empty lines, each of which adds no number, are refused as a whole.
  for (int i = 0; i < 200'000; ++i) lines += "\n";
  dir.Write("blank", lines);
  EXPECT_FALSE(ReadExtremeFile("blank", l));
  EXPECT_EQ(Unused(l), (std::vector<int>{9})) << "a refused file leaves the list alone";
  // "  12 " is five characters, so the line holds 5 + 251 = 256 before its CR LF, one more than
  // 255.
  std::string longLine = "  12 " + std::string(251, 'x') + "\r\n13\r\n";
  dir.Write("wide", longLine);
  EXPECT_FALSE(ReadExtremeFile("wide", l)) << "a line of more than 255 characters";
}

class SectorListsTest : public ::testing::Test {
 protected:
  // The fake line is opened and the terminal window selected before each test; the clock limit is
  // set to 3,600,000 ms, one hour.
  SectorListsTest() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 3600'000;
  }
  TempDir dir;
  TestTerminal tt;
};

TEST_F(SectorListsTest, CollectingReadsEveryPageAndOnlySectorsOfTheUniverse) {
  // The expected list drops only 1001, so with 1000 passed here sector 1000 is flagged and 1001 is
  // not.
  FakeComputer game(tt.line, {}, 1000);
  for (int s = 3; s <= 60; s += 3) game.unexplored.push_back(s);
  game.unexplored.push_back(1000);
  game.unexplored.push_back(1001);
  // Sector 2 is not among the multiples of 3 sent, so finding it still set would show old flags
  // are kept.
  tt.t.sectors.UnknownSectors[2] = true;  // from an earlier answer: cleared
  CollectUnknownSectors(tt.t);
  EXPECT_EQ(game.sent, "CKU\r\rQ") << "the pause prompt answered";
  std::vector<int> flagged;
  // Every sector from 1 to 5000 is scanned, so a stray flag beyond the universe would show too.
  for (int s = 1; s <= 5000; ++s)
    if (tt.t.sectors.UnknownSectors[static_cast<std::size_t>(s)]) flagged.push_back(s);
  std::vector<int> expected(game.unexplored.begin(), game.unexplored.end() - 1);
  EXPECT_EQ(flagged, expected);
}

TEST_F(SectorListsTest, AltQBeforeTheListSendsNothingMore) {
  FakeComputer game(tt.line, {}, 1000);
  // The game records what it is sent but never answers.
  tt.line.onWrite = [&](std::string_view chunk) { game.sent += chunk; };  // a silent game
  // Pressed while the macro waits for the computer after "C".
  tt.console.whenEmpty = [&](FakeConsole& c) {
    // Alt-Q is queued once, only when exactly "C" has gone out and no key is pending, so it lands
    // while the collection waits.
    if (game.sent == "C" && c.codes.empty()) c.Extended(scan::AltQ);
  };
  CollectUnknownSectors(tt.t);
  EXPECT_EQ(game.sent, "C");
}

TEST_F(SectorListsTest, AltQPressedBeforeTheFirstKeySendsNothing) {
  FakeComputer game(tt.line, {}, 1000);
  tt.console.Extended(scan::AltQ);
  CollectUnknownSectors(tt.t);
  EXPECT_EQ(game.sent, "");
}

TEST_F(SectorListsTest, TheExtremeDisplayStartsAtTheFirstUnusedEntryAndEscEndsIt) {
  // 500 entries with next at 26: entries 1 to 25 count as used and are not shown.
  for (int i = 1; i <= 500; ++i) tt.t.sectors.ExtremeSectors.Append(i);
  tt.t.sectors.ExtremeSectors.next = 26;
  std::vector<std::string> pages;
  tt.console.whenEmpty = [&](FakeConsole& c) {
    // At each wait for a key the start of rows 2 and 22 is kept; the first key is ESC, each later
    // one Enter for the closing prompt.
    pages.push_back(tt.Row(2).substr(0, 10) + "|" + tt.Row(22).substr(0, 5));
    c.Type(pages.size() == 1 ? "\x1b" : "\r");
  };
  ShowExtremeSectors(tt.t);
  ASSERT_EQ(pages.size(), 2u) << "ESC ends the listing; the closing prompt still comes";
  // 15 numbers a row, a blank before each: 26 to 340 on the first page.
  EXPECT_EQ(pages[0], "   26   27|  326");
  // The display's title is gone from row 1 and no saved screen is left open.
  EXPECT_EQ(tt.Row(1).find(" EXTREME SECTOR DISPLAY "), std::string::npos) << "the screen is restored";
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(SectorListsTest, TheUnknownDisplayPagesThroughTheFlaggedSectors) {
  // The 500 odd sectors 1 to 999 are flagged; the 316th of them, 631, opens the second page.
  for (int s = 1; s <= 1000; s += 2) tt.t.sectors.UnknownSectors[static_cast<std::size_t>(s)] = true;
  std::vector<std::string> firsts;
  tt.console.whenEmpty = [&](FakeConsole& c) {
    firsts.push_back(tt.Row(2).substr(0, 5));
    c.Type("\r");
  };
  ShowUnknownSectors(tt.t);
  // 315 numbers a page (21 rows of 15); the last 185 share their page
  // with the closing prompt.
  EXPECT_EQ(firsts, (std::vector<std::string>{"    1", "  631"}));
}

TEST_F(SectorListsTest, LoadAsksAgainForANameThatDoesNotOpenAndAnEmptyNameKeepsTheList) {
  dir.Write("GOOD.EXT", "  11\r\n  12\r\n");
  tt.t.sectors.ExtremeSectors = ListOf({5, 6}, 2);
  // "nofile" fails to open and the name is asked again; GOOD.EXT then replaces 5, 6 with 11, 12.
  tt.console.Type("nofile\rGOOD.EXT\r");
  LoadExtremeSectors(tt.t);
  EXPECT_EQ(Unused(tt.t.sectors.ExtremeSectors), (std::vector<int>{11, 12}));
  // An empty name after a failed one ends the dialogue with 11, 12 kept.
  tt.console.Type("nofile\r\r");
  LoadExtremeSectors(tt.t);
  EXPECT_EQ(Unused(tt.t.sectors.ExtremeSectors), (std::vector<int>{11, 12}));
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(SectorListsTest, LoadSaysWhyAFileIsRefusedAndKeepsTheList) {
  // 100,000 characters with no line end.
  dir.Write("HUGE.EXT", std::string(100'000, '7'));
  tt.t.sectors.ExtremeSectors = ListOf({5, 6});
  std::deque<std::string> answers = {"HUGE.EXT\r", "\r"};
  std::string screen;
  // The screen is copied just before each answer is typed, so after the last one it holds the
  // refusal message.
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (answers.empty()) return;
    screen.clear();
    for (int row = 2; row <= 25; ++row) screen += tt.Row(row) + "\n";
    c.Type(answers.front());
    answers.pop_front();
  };
  LoadExtremeSectors(tt.t);
  EXPECT_NE(screen.find("HUGE.EXT: a line longer than 255 characters"), std::string::npos) << screen;
  EXPECT_EQ(Unused(tt.t.sectors.ExtremeSectors), (std::vector<int>{5, 6}));
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(SectorListsTest, SaveWritesTheUnusedEntriesUnderTheTypedName) {
  tt.t.sectors.ExtremeSectors = ListOf({5, 6, 7}, 2);
  // The first name cannot be written, so the name is asked again; the second saves entries 2 and
  // 3, and next stays at 2.
  tt.console.Type("no/such/dir/x\rSAVED.EXT\r");
  SaveExtremeSectors(tt.t);
  EXPECT_EQ(dir.Read("SAVED.EXT"), "   6\r\n   7\r\n");
  EXPECT_EQ(tt.t.sectors.ExtremeSectors.next, 2);
}

}  // namespace
}  // namespace corvane::testing
