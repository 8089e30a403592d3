/*
 * Drives start-up the way the program runs it, InitialiseState and then StartUpSteps, against a
 * TestTerminal whose line, console and clock are fakes, and checks the port, speed, screen and
 * directory that result. Keys can be typed into the fake console before start-up so the port and
 * speed menus read them, or commandLine words can be set so the menus are skipped. The fixture
 * writes a directory file before each test and runs the exit chain after it. Loops that build a
 * fresh TestTerminal per case run the exit chain at the end of each pass, before the next case
 * starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/startup.h"
#include "dialer/dial_directory.h"
#include "platform/exit_chain.h"
#include "fakes/fake_console.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

using testing::TempDir;
using testing::TestTerminal;

struct StartUpFixture : ::testing::Test {
  TempDir dir;
  TestTerminal tt;
  // The INIT line is the one MenusSettlePortAndSpeed expects to see sent as "ATZ\r" when there is
  // no carrier.
  void SetUp() override { dir.Write("VERADA.LST", "INIT;ATZ\nDIAL;ATDT\nHome Board;555-0100\n"); }
  void TearDown() override { RunExitChain(); }
  // InitialiseState has to come before StartUpSteps; every test here that starts the terminal
  // calls them in that order.
  void Start() {
    InitialiseState(tt.t);
    StartUpSteps(tt.t);
  }
};

// The keys are queued before Start, so the port menu reads "3\r" and the speed menu reads "5\r".
TEST_F(StartUpFixture, MenusSettlePortAndSpeed) {
  tt.line.carrier = false;
  tt.console.Type("3\r");   // Com3
  tt.console.Type("5\r");   // 57600 by its shortcut "5"
  Start();
  EXPECT_EQ(tt.t.core.PortNumber, 3);
  EXPECT_EQ(tt.t.core.LineSpeed, 57600u);
  EXPECT_TRUE(tt.t.serial.open);
  EXPECT_EQ(tt.line.speed, 57600u);
  EXPECT_TRUE(tt.line.dtr);
  EXPECT_EQ(tt.line.sent, "ATZ\r");  // no carrier: the init string goes out
}

TEST_F(StartUpFixture, CommandLineSkipsTheMenusAndTheLayoutIsDrawn) {
  tt.t.core.commandLine = {"port", "2", "speed", "2400"};
  Start();
  EXPECT_EQ(tt.t.core.PortNumber, 2);
  EXPECT_EQ(tt.line.speed, 2400u);
  // The status line with its labels, white on blue with light cyan keys.
  EXPECT_EQ(tt.Row(1).substr(0, 20), " F1-Help  F2-Open  F");
  // Column 2 is the "F" of "F1", inside a key name; column 4 is the "-" just past it, so the two
  // checks compare a key with its label.
  EXPECT_EQ(tt.Attr(2, 1), 0x1B);
  EXPECT_EQ(tt.Attr(4, 1), 0x1F);
  // The terminal window is selected, clear, white on black, cursor at its top.
  EXPECT_EQ(tt.Row(2), std::string(80, ' '));
  EXPECT_EQ(tt.t.screen.attribute, 0x0F);
  // Row 2 is the terminal window's top row, just below the status line.
  EXPECT_EQ(tt.t.screen.model.cursorRow, 2);
}

TEST_F(StartUpFixture, WithoutCarrierWhatTheModemSentIsThrownAway) {
  tt.t.core.commandLine = {"port", "1", "speed", "9600"};
  // Each pass uses its own terminal, and copies only the command line from the fixture's terminal.
  for (bool carrier : {false, true}) {
    TestTerminal fresh;
    fresh.line.carrier = carrier;
    // The hook queues "OK\r\n" only while nothing is waiting on the fake line or in the receive
    // buffer, and only in the first 100 ms of fake time, so the modem answers during port set-up
    // and no later.
    fresh.line.beforeRead = [&fresh] {
      // The modem (or the board) says something while the port is set up.
      if (fresh.line.incoming.empty() && fresh.t.serial.receive.Empty() && fresh.clock.nowMs < 100)
        fresh.line.Queue("OK\r\n");
    };
    fresh.t.core.commandLine = tt.t.core.commandLine;
    InitialiseState(fresh.t);
    StartUpSteps(fresh.t);
    // With carrier the bytes are still in the receive buffer; without carrier start-up has
    // discarded them.
    EXPECT_EQ(fresh.t.serial.receive.Empty(), !carrier) << carrier;
    RunExitChain();
  }
}

TEST_F(StartUpFixture, AFailedOpenIsToldInOneLineAndTheTerminalRunsOn) {
  tt.t.core.commandLine = {"port", "1", "speed", "2400"};
  tt.line.openError = "No such file or directory";
  Start();
  EXPECT_FALSE(tt.t.serial.open);
  // The fake line describes itself as "loop", which is the name the message uses.
  EXPECT_NE(tt.Row(2).find("Cannot open loop: No such file or directory"), std::string::npos);
  // The cursor on row 3 shows the failure took exactly one row of the window.
  EXPECT_EQ(tt.t.screen.model.cursorRow, 3);
}

TEST_F(StartUpFixture, AnOutOfRangePortIsToldToo) {
  tt.t.core.commandLine = {"port", "9", "speed", "2400"};
  Start();
  EXPECT_FALSE(tt.t.serial.open);
  EXPECT_NE(tt.Row(2).find("No such port: 9"), std::string::npos);
}

TEST_F(StartUpFixture, TelnetSkipsTheMenus) {
  tt.t.core.commandLine = {"telnet", "127.0.0.1:2002"};
  Start();
  EXPECT_TRUE(tt.t.core.telnet);
  EXPECT_TRUE(tt.t.serial.open);
  // The console's codes stay empty: with a telnet host on the command line no menu took any keys.
  EXPECT_TRUE(tt.console.codes.empty());
}

// The message does not fit in 80 columns: "Cannot open " (12) plus the 62-character path plus ":"
// makes 75, and " Permission" would reach 86, so the break falls at the blank after the colon.
TEST_F(StartUpFixture, ALongFailureWrapsAtAWordNotInsideOne) {
  tt.t.core.commandLine = {"port", "1", "speed", "2400"};
  tt.line.describe = "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial-if00";
  tt.line.openError = "Permission denied";
  Start();
  const std::string message = "Cannot open " + tt.line.describe +
                              ": Permission denied; the line is closed.";
  std::string first = tt.Row(2);
  std::string second = tt.Row(3);
  while (!first.empty() && first.back() == ' ') first.pop_back();
  while (!second.empty() && second.back() == ' ') second.pop_back();
  EXPECT_EQ(first, "Cannot open " + tt.line.describe + ":");
  // Joining the two rows with one blank gives the whole message back, so nothing was lost or split
  // inside a word.
  EXPECT_EQ(first + " " + second, message);
}

TEST_F(StartUpFixture, TheCommandLinesHostThatDoesNotAnswerIsToldAndCanBeDialledLater) {
  struct Case {
    std::string openError;
    // Zero is used with an immediate refusal; -1 is used in the two cases that wait for an answer
    // that never comes.
    int pendingPolls;
    bool escape;
    std::string told;
  };
  const std::vector<Case> cases = {
      {"Connection refused", 0, false,
       "Cannot open bbs.example.org:2323: Connection refused; the line is closed."},
      {"", -1, false, "Cannot open bbs.example.org:2323: no answer; the line is closed."},
      {"", -1, true, "Cannot open bbs.example.org:2323: given up; the line is closed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    TestTerminal fresh;
    fresh.telnet.openError = c.openError;
    fresh.telnet.pendingPolls = c.pendingPolls;
    int showsWhileWaiting = 0;
    // Called whenever the queued keys run out. It records how many times the screen was shown, and
    // in the escape case it presses Esc once fake time passes 2000 ms with the line still closed.
    fresh.console.whenEmpty = [&](FakeConsole& console) {
      showsWhileWaiting = console.shows;
      if (c.escape && fresh.clock.nowMs > 2000 && !fresh.t.serial.open) console.Key(key::Esc);
    };
    fresh.t.core.commandLine = {"telnet", "bbs.example.org:2323"};
    InitialiseState(fresh.t);
    StartUpSteps(fresh.t);
    EXPECT_FALSE(fresh.t.serial.open);
    // No connection attempt is left pending once start-up returns.
    EXPECT_FALSE(fresh.telnet.Opening());
    std::string row = fresh.Row(2);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    EXPECT_EQ(row, c.told);
    if (c.pendingPolls != 0) {
      EXPECT_GT(showsWhileWaiting, 0) << "the screen was drawn while the host was awaited";
    }
    // Every case, waiting or not, ends within 20 seconds of fake time.
    EXPECT_LT(fresh.clock.nowMs, 20000);
    // The host is in the directory, to be dialled again with Alt-D.
    const DialEntry& last = fresh.t.dial.entries[static_cast<std::size_t>(fresh.t.dial.count - 1)];
    EXPECT_EQ(last.name, kCommandLineHostName);
    EXPECT_EQ(last.number, "telnet://bbs.example.org:2323");
    RunExitChain();
  }
}

TEST_F(StartUpFixture, TheExitBannerNamesWhatWasUsed) {
  struct Case {
    std::vector<std::string> commandLine;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"port", "1", "speed", "2400"}, "loop"},
      {{"telnet", "bbs.example.org:2323"}, "bbs.example.org:2323"},
  };
  for (const Case& c : cases) {
    TestTerminal fresh;
    // Only the telnet case opens the fake telnet line, so only there is this description named;
    // the port case names the fake serial line, "loop".
    fresh.telnet.describe = "bbs.example.org:2323";
    fresh.t.core.commandLine = c.commandLine;
    InitialiseState(fresh.t);
    StartUpSteps(fresh.t);
    ShutDownSteps(fresh.t);
    std::string banner = fresh.Row(1);
    while (!banner.empty() && banner.back() == ' ') banner.pop_back();
    EXPECT_EQ(banner, "     Corvane v1.00 for " + c.named);
    RunExitChain();
  }
  // An entry dialled names itself; a long one is cut at a word.
  TestTerminal fresh;
  fresh.t.core.commandLine = {"port", "1", "speed", "2400"};
  InitialiseState(fresh.t);
  StartUpSteps(fresh.t);
  // Set after start-up, as if an entry had been dialled. The banner then names this text instead
  // of the line.
  fresh.t.connection.inUse =
      "The Very Long Named Bulletin Board System Of The Northern Reaches telnet://bbs.example.org:23";
  ShutDownSteps(fresh.t);
  std::string banner = fresh.Row(1);
  while (!banner.empty() && banner.back() == ' ') banner.pop_back();
  // The banner ends at column 71, after "The". Adding " Northern" would reach column 80, so the
  // cut falls at the blank before it.
  EXPECT_EQ(banner, "     Corvane v1.00 for The Very Long Named Bulletin Board System Of The");
  RunExitChain();
}

TEST_F(StartUpFixture, ShutDownLeavesTheBannerAndClosesTheLine) {
  tt.t.core.commandLine = {"port", "1", "speed", "2400"};
  Start();
  ShutDownSteps(tt.t);
  EXPECT_FALSE(tt.t.serial.open);
  // ShutDownSteps closed the line exactly once.
  EXPECT_EQ(tt.line.closes, 1);
  EXPECT_EQ(tt.Row(1).substr(0, 23), "     Corvane v1.00 for ");
  EXPECT_EQ(tt.Attr(6, 1), 0x1B);
  EXPECT_EQ(tt.Attr(24, 1), 0x1F);
}

TEST_F(StartUpFixture, TheExitChainClosesThePort) {
  tt.t.core.commandLine = {"port", "1", "speed", "2400"};
  Start();
  // The exit chain closes the port on its own, without ShutDownSteps.
  RunExitChain();
  EXPECT_FALSE(tt.t.serial.open);
  EXPECT_EQ(tt.line.closes, 1);
}

}  // namespace
}  // namespace corvane
