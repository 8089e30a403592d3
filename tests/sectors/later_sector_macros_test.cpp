// The sector macros against the game's later version: the probe's ports
// lines with the port's type after the class and the debris of destroyed
// ports, the disruptor's "none aboard" and "not adjacent" lines, the
// course plotter's no-route error and avoids questions, five-digit
// sectors, and the sector lists of large universes on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/terminal.h"
#include "macros/macro_wait.h"
#include "macros/scripted_game.h"
#include "fakes/recording_speaker.h"
#include "screen/windows.h"
#include "sectors/course_plot.h"
#include "sectors/level_files.h"
#include "sectors/mine_disruptor.h"
#include "sectors/probe_launch.h"
#include "sectors/sector_lists.h"
#include "sectors/warp_table.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// Gives scripted text the later version's line ends: a CRLF it finds becomes CR, a colour reset
// and LF, so the macros must read lines whose reset sits inside the line break.
std::string Later(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 7))
    text.replace(at, 2, "\r\x1b[0m\n");
  return text;
}

// Takes the segments by value and converts each with the string overload, so the caller's vector
// is left as it was.
std::vector<std::string> Later(std::vector<std::string> segments) {
  for (std::string& s : segments) s = Later(s);
  return segments;
}

// The prompts the scripted replies end on; the computer prompt has colour changes inside its
// bracketed time, so its plain words are split by escape sequences.
const std::string kComputerPrompt = "\r\n\x1b[35mComputer command [TL=\x1b[1m00:00:00\x1b[0;35m]:[1] (?=Help)? ";
const std::string kCommandPrompt = "\r\n\x1b[35mCommand [TL=00:00:00]:[274] (?=Help)? : ";

class LaterSectorTest : public ::testing::Test {
 protected:
  // Opens the line and sets the terminal window and colours before any macro runs, so every test
  // starts from the same screen.
  LaterSectorTest() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 10 * 60'000;  // a macro left waiting fails the test
    // Before every read of the line, row 12 is checked and kept in box when it holds the game's
    // quoted message; a later matching row overwrites an earlier one.
    tt.line.beforeRead = [this] {
      const std::string row = tt.Row(12);
      if (row.find("The game says") != std::string::npos) box = row;
    };
  }

  // Presses Alt-Q once virtual time passes two minutes: a macro left
  // waiting ends, and the test looks at what it sent.
  void StopAStalledMacro() {
    // The pressed flag lives in the mutable lambda, so Alt-Q goes in only once; before 120,000 ms
    // of virtual time the hook leaves the console empty.
    tt.console.whenEmpty = [this, pressed = false](FakeConsole& c) mutable {
      if (pressed || tt.clock.nowMs < 120'000) return;
      pressed = true;
      c.Extended(scan::AltQ);
    };
  }

  // Counts only records with a non-zero frequency, so entries with hz 0 are left out.
  int Tones() const {
    int n = 0;
    for (const ToneRecord& r : tt.speaker.tones) n += r.hz != 0;
    return n;
  }

  TestTerminal tt;
  std::string box;
};

TEST_F(LaterSectorTest, NoDisruptorsAboardEndsTheLaunchesAndLeavesTheComputer) {
  // Queued console answers for the launch's own questions, taken as the macro asks them.
  tt.console.Type("274\r3\r");
  // The replies go through Later so they carry the later version's line ends; the second list
  // holds the keys C, W and Q the script is built with.
  ScriptedGame game(tt.line,
                    Later(std::vector<std::string>{
                        "", "C\r\n\r\n\x1b[1;44m<Computer activated>\x1b[0m\r\n" + kComputerPrompt,
                        "W\r\n\r\n\x1b[1;31mYou do not have any Mine Disruptors!\r\n" + kComputerPrompt,
                        "Q\r\n" + kCommandPrompt}),
                    {"C", "W", "Q"});
  StopAStalledMacro();
  // With none aboard the launch ends after one W, and Q leaves the computer, as the expected "CWQ"
  // shows.
  MineDisruptorLaunch(tt.t);
  EXPECT_EQ(game.sent, "CWQ") << "one try, then the closing key";
  EXPECT_EQ(Tones(), 0);
}

TEST_F(LaterSectorTest, ASectorThatIsNotAdjacentIsARefusal) {
  tt.console.Type("274\r3\r");
  ScriptedGame game(tt.line,
                    Later(std::vector<std::string>{
                        "", "C\r\n\r\n<Computer activated>\r\n" + kComputerPrompt,
                        "W\r\n\r\nYou have 3 Mine Disruptors aboard.\r\nDo you wish to launch one (Y/N) ? ",
                        "Y\r\n\r\nLaunch into which adjacent sector (0 to quit) : ",
                        "274\r\n\r\nThat is not an adjacent sector\r\n" + kComputerPrompt, "W\r\n"}),
                    {"C", "W", "Y", "274\r", "W"});
  StopAStalledMacro();
  MineDisruptorLaunch(tt.t);
  EXPECT_EQ(game.sent, "CWY274\r") << "no second launch";
  // The refusal is sounded: nine non-silent tones, where the no-disruptor case above sounds none.
  EXPECT_EQ(Tones(), 9);
  // box comes from the beforeRead hook, so this checks that the game's refusal was shown quoted on
  // row 12.
  EXPECT_NE(box.find("\"That is not an adjacent sector\""), std::string::npos) << box;
}

TEST_F(LaterSectorTest, ProbesReadTheClassWhateverFollowsItAndDebrisIsNoPort) {
  tt.console.Type("274\r\r");
  std::vector<std::vector<std::string>> boxes;
  // Each time input runs out, the hook looks for the "Press ENTER to continue" row at column 9,
  // copies the rows from 5 up to two above it, 36 columns wide and trimmed, then presses Enter.
  tt.console.whenEmpty = [&](FakeConsole& c) {
    for (int row = 5; row <= 20; ++row) {
      if (tt.Row(row).substr(9, 23) != "Press ENTER to continue") continue;
      std::vector<std::string> shown;
      for (int r = 5; r < row - 1; ++r) {
        std::string text = tt.Row(r).substr(9, 36);
        // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // row is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        shown.push_back(text);
      }
      boxes.push_back(shown);
      c.Type("\r");
      return;
    }
  };
  // Four probe stops: sector 6 has Class 0 with colour codes between the words, 12 has only
  // debris, 391 is Class 6, and 274 is Class 0 with more text after "(Special)".
  const std::string report =
      "274\r\n\r\n\x1b[1;44m<Probe>\x1b[0m\r\n"
      "Probe entering sector : 6\r\n\r\nSector  : 6 in uncharted space (unexplored).\r\n"
      "Ports   : \x1b[1;36mRylos\x1b[1;33m, \x1b[0;35mClass \x1b[1;36m0 \x1b[0;35m(Special)\r\n\r\n"
      "Probe entering sector : 12\r\n\r\nSector  : 12 in The Void.\r\n"
      "Ports   : Scanners indicate massive debris and heavy\r\n\r\n"
      "Probe entering sector : 391\r\n\r\nSector  : 391 in Zeta Draconis.\r\n"
      "Ports   : Prinx, Class 6 (\x1b[32mB\x1b[1;36mSS\x1b[0;35m)\r\n\r\n"
      "Probe entering sector : 274\r\n\r\nSector  : 274 in Kappa Arcturi.\r\n"
      "Ports   : Stargate Alpha I, Class 0 (Special) (StarDock)\r\n\r\n"
      "Probe Self Destructs\r\n" + kCommandPrompt;
  ScriptedGame game(tt.line,
                    Later(std::vector<std::string>{
                        "",
                        "E\r\n\r\nSubSpace Ether Probe loaded in launch tube, 15 remaining.\r\n\r\n"
                        "Please enter a destination for this probe : ",
                        report}),
                    {"E", "274\r"});
  ProbeLaunch(tt.t);
  EXPECT_EQ(game.sent, "E274\r");
  ASSERT_EQ(boxes.size(), 1u);
  // The box lists only 6 and 274: debris is not read as a port, and colour or text after the class
  // does not hide a Class 0.
  EXPECT_EQ(boxes[0], (std::vector<std::string>{"Class Zero Ports Found:", "6", "274"}));
}

TEST_F(LaterSectorTest, NoRouteIsAnErrorFollowedByTheAvoidsQuestion) {
  ScriptedGame game(tt.line,
                    Later(std::vector<std::string>{
                        "", "F\r\n\r\nWhat is the starting sector [10] ? ", "\r\nWhat is the destination sector? ",
                        "11\r\n\r\n\x1b[1;31m*** Error - No route within 45 warps from sector 10 to sector 11\r\n\r\n"
                        "\x1b[35mClear Avoids? ",
                        "N\r\n\r\nNo Sectors are currently being avoided.\r\n" + kComputerPrompt}),
                    {"F", "\r", "11\r", "N\r"});
  StopAStalledMacro();
  // PlotCourse answers the start question with "\r", taking the offered sector 10, and asks for
  // sector 11.
  MacroWait w(tt.t);
  int lines = 0;
  // The callback only counts lines; no path is read in this case.
  const PlotResult result = PlotCourse(w, "\r", 11, [&](const GameLine&) { ++lines; });
  EXPECT_EQ(result, PlotResult::NoRoute);
  EXPECT_EQ(game.sent, "F\r11\rN\r");
  // A no-route error is a result, not an end: after "Clear Avoids?" is answered with N the wait is
  // still running.
  EXPECT_TRUE(w.running);
}

TEST_F(LaterSectorTest, AFiveDigitPathWrappedAfterAnArrowIsReadWhole) {
  // A 20,000-sector universe, so five-digit sectors are in range for the path reader.
  tt.t.sectors.UniverseSize = 20000;
  ScriptedGame game(
      tt.line,
      Later(std::vector<std::string>{
          "", "F\r\n\r\nWhat is the starting sector [12345] ? ", "12345\r\nWhat is the destination sector? ",
          "19999\r\n\r\nThe shortest path (7 hops, 21 turns) from sector 12345 to sector 19999 is:\r\n"
          "\x1b[1;31m12345\x1b[0;32m > (\x1b[1;31m5\x1b[0;32m) > 17 > 931 > (3799) >\r\n"
          " (16260) > (11) > 19999\r\n\r\nDo you wish to clear some avoids? (Y/N) [N] ",
          "N\r\n" + kComputerPrompt}),
      {"F", "12345\r", "19999\r", "N\r"});
  StopAStalledMacro();
  MacroWait w(tt.t);
  WarpTable table;
  PathReader reader;
  // Lines that are not part of a path call Break, ending the current chain; path lines, including
  // the wrapped second line that starts " (16260)", are fed to the reader with the universe size.
  const PlotResult result = PlotCourse(w, "12345\r", 19999, [&](const GameLine& line) {
    if (!IsPathPart(line)) return reader.Break();
    reader.TakeLine(line.text, tt.t.sectors.UniverseSize, table);
  });
  EXPECT_EQ(result, PlotResult::Path);
  EXPECT_EQ(game.sent, "F12345\r19999\rN\r");
  EXPECT_EQ(table.WarpsOf(12345), std::vector<int>{5});
  // 3799 ends the first line before its arrow and 16260 starts the next, so this hop is kept only
  // when the reader carries the last sector across the wrap.
  EXPECT_EQ(table.WarpsOf(3799), std::vector<int>{16260}) << "the hop across the wrap";
  EXPECT_EQ(table.WarpsOf(16260), std::vector<int>{11});
  EXPECT_EQ(table.WarpsOf(11), std::vector<int>{19999});
  // The expected lines show the layout: the sector in at least four columns, then each warp as a
  // blank and at least four columns, so 12345 and 5 give "12345    5" and a five-digit warp still
  // has its blank.
  EXPECT_EQ(WarpLine(table, 3799), "3799 16260");
  EXPECT_EQ(WarpLine(table, 16260), "16260   11");
  EXPECT_EQ(WarpLine(table, 12345), "12345    5");
}

// Every number of the rows shown, and the rows' widths.
struct ListedRows {
  // Every number read, in screen order, row after row.
  std::vector<long> numbers;
  std::size_t widest = 0;  // the longest row without its trailing blanks
  bool runTogether = false;
};

// Reads rows 2 to 22, stopping at the Press ENTER row: each row is trimmed, its width kept if
// widest, and its blank-separated digit runs parsed, so two numbers run together would come back
// as one wrong number.
ListedRows ReadRows(TestTerminal& tt) {
  ListedRows r;
  for (int row = 2; row <= 22; ++row) {
    std::string text = tt.Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.find("Press ENTER") != std::string::npos) break;
    r.widest = std::max(r.widest, text.size());
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && text[i] == ' ') ++i;
      std::size_t j = i;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      // A character that is neither blank nor digit ends the reading of that row.
      if (j == i) break;
      r.numbers.push_back(std::stol(text.substr(i, j - i)));
      i = j;
    }
  }
  return r;
}

TEST_F(LaterSectorTest, TheSectorListsKeepABlankBetweenNumbersOfEveryWidth) {
  // Four- and five-digit sectors of a 20,000-sector universe, the rows
  // read back as numbers: each one whole, none run into the next.
  tt.t.sectors.UniverseSize = 20000;
  // 16 sectors across 999/1000, 31 across 9999/10000 and 6 up to 20000: 53 numbers of three, four
  // and five digits.
  std::vector<long> flagged;
  for (long s = 988; s <= 1003; ++s) flagged.push_back(s);
  for (long s = 9990; s <= 10020; ++s) flagged.push_back(s);
  for (long s = 19995; s <= 20000; ++s) flagged.push_back(s);
  for (long s : flagged) tt.t.sectors.UnknownSectors[static_cast<std::size_t>(s)] = true;
  ListedRows shown;
  // Only the first screen is read and every prompt gets Enter, so the comparison below also needs
  // all 53 numbers on that screen.
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (shown.numbers.empty()) shown = ReadRows(tt);
    c.Type("\r");
  };
  ShowUnknownSectors(tt.t);
  EXPECT_EQ(shown.numbers, flagged);
  // No trimmed row may exceed 80 characters.
  EXPECT_LE(shown.widest, 80u);

  // The extreme list, four-digit sectors only.
  tt.t.sectors.ExtremeSectors = ExtremeSectorList{};
  // 131 four-digit sectors, 3190 to 3320.
  for (long s = 3190; s <= 3320; ++s) tt.t.sectors.ExtremeSectors.Append(static_cast<int>(s));
  std::vector<std::string> rows;
  // Keeps rows 2 and 3 of the first screen only.
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (rows.empty())
      for (int row = 2; row <= 3; ++row) rows.push_back(tt.Row(row));
    c.Type("\r");
  };
  ShowExtremeSectors(tt.t);
  ASSERT_EQ(rows.size(), 2u);
  // Each number takes five columns, a blank then four digits.
  EXPECT_EQ(rows[0].substr(0, 21), " 3190 3191 3192 3193 ");
  std::string second = rows[1];
  second.erase(second.find_last_not_of(' ') + 1);
  // A second row starting at 3205 means the first held 3190 to 3204, fifteen numbers in 75
  // columns, with no number split across rows.
  EXPECT_EQ(second.substr(0, 10), " 3205 3206") << "a row holds whole numbers only";
}

}  // namespace
}  // namespace corvane::testing
