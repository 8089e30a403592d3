#include <gtest/gtest.h>

#include <string>

#include "core/startup.h"
#include "platform/exit_chain.h"
#include "platform/fake_console.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

using testing::TempDir;
using testing::TestTerminal;

struct StartUpFixture : ::testing::Test {
  TempDir dir;
  TestTerminal tt;
  void SetUp() override { dir.Write("VERADA.LST", "INIT;ATZ\nDIAL;ATDT\nHome Board;555-0100\n"); }
  void TearDown() override { RunExitChain(); }
  void Start() {
    InitialiseState(tt.t);
    StartUpSteps(tt.t);
  }
};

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
  EXPECT_EQ(tt.Attr(2, 1), 0x1B);
  EXPECT_EQ(tt.Attr(4, 1), 0x1F);
  // The terminal window is selected, clear, white on black, cursor at its top.
  EXPECT_EQ(tt.Row(2), std::string(80, ' '));
  EXPECT_EQ(tt.t.screen.attribute, 0x0F);
  EXPECT_EQ(tt.t.screen.model.cursorRow, 2);
}

TEST_F(StartUpFixture, WithoutCarrierWhatTheModemSentIsThrownAway) {
  tt.t.core.commandLine = {"port", "1", "speed", "9600"};
  for (bool carrier : {false, true}) {
    TestTerminal fresh;
    fresh.line.carrier = carrier;
    fresh.line.beforeRead = [&fresh] {
      // The modem (or the board) says something while the port is set up.
      if (fresh.line.incoming.empty() && fresh.t.serial.receive.Empty() && fresh.clock.nowMs < 100)
        fresh.line.Queue("OK\r\n");
    };
    fresh.t.core.commandLine = tt.t.core.commandLine;
    InitialiseState(fresh.t);
    StartUpSteps(fresh.t);
    EXPECT_EQ(fresh.t.serial.receive.Empty(), !carrier) << carrier;
    RunExitChain();
  }
}

TEST_F(StartUpFixture, AFailedOpenIsToldInOneLineAndTheTerminalRunsOn) {
  tt.t.core.commandLine = {"port", "1", "speed", "2400"};
  tt.line.openError = "No such file or directory";
  Start();
  EXPECT_FALSE(tt.t.serial.open);
  EXPECT_NE(tt.Row(2).find("Cannot open loop: No such file or directory"), std::string::npos);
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
  EXPECT_TRUE(tt.console.codes.empty());
}

TEST_F(StartUpFixture, ShutDownLeavesTheBannerAndClosesTheLine) {
  tt.t.core.commandLine = {"port", "1", "speed", "2400"};
  Start();
  ShutDownSteps(tt.t);
  EXPECT_FALSE(tt.t.serial.open);
  EXPECT_EQ(tt.line.closes, 1);
  EXPECT_EQ(tt.Row(1).substr(0, 23), "     Corvane v1.00 for ");
  EXPECT_EQ(tt.Attr(6, 1), 0x1B);
  EXPECT_EQ(tt.Attr(24, 1), 0x1F);
}

TEST_F(StartUpFixture, TheExitChainClosesThePort) {
  tt.t.core.commandLine = {"port", "1", "speed", "2400"};
  Start();
  RunExitChain();
  EXPECT_FALSE(tt.t.serial.open);
  EXPECT_EQ(tt.line.closes, 1);
}

}  // namespace
}  // namespace corvane
