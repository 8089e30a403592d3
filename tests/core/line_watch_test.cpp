// The main loop's look at the line between keys: a carrier that goes is
// told once, naming the line and the reason; local echo follows the far
// end's until the player chooses with Alt-E.
#include "core/line_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/main_loop.h"
#include "core/toggles.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

using testing::TestTerminal;

struct LineWatchFixture : ::testing::Test {
  TestTerminal tt;
  Terminal& t = tt.t;

  LineWatchFixture() {
    t.core.idleHooks.push_back(WatchLine);
    tt.OpenLine();
    SelectWindow(t.screen, TerminalWindow);
    SetNormalColours(t.screen);
    ClearWindow(t.screen);
  }

  // Passes until nothing is left to receive or type.
  void Drain() {
    for (int i = 0; i < 10000; ++i) {
      bool received = MainLoopPass(t);
      if (!received && tt.line.incoming.empty() && t.serial.receive.Empty() &&
          tt.console.codes.empty())
        return;
    }
    FAIL() << "the loop did not settle";
  }

  std::string Screen() const {
    std::string all;
    for (int row = 2; row <= 25; ++row) {
      std::string r = tt.Row(row);
      while (!r.empty() && r.back() == ' ') r.pop_back();
      if (!r.empty()) all += r + "\n";
    }
    return all;
  }
};

TEST_F(LineWatchFixture, ALostCarrierIsToldOnceAfterWhatCameBefore) {
  struct Case {
    const char* line;
    const char* reason;
    const char* told;
  };
  const Case cases[] = {
      {"127.0.0.1:2002", "the host hung up",
       "Connection lost on 127.0.0.1:2002: the host hung up. Alt-D redials."},
      {"/dev/ttyS0", "carrier (DCD) dropped",
       "Connection lost on /dev/ttyS0: carrier (DCD) dropped. Alt-D redials."},
      {"/dev/pts/7", "the modem said NO CARRIER",
       "Connection lost on /dev/pts/7: the modem said NO CARRIER. Alt-D redials."},
      {"/dev/ttyUSB0", "", "Connection lost on /dev/ttyUSB0: carrier dropped. Alt-D redials."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ClearWindow(t.screen);
    tt.line.describe = c.line;
    tt.line.lossReason = c.reason;
    tt.line.carrier = true;
    Drain();
    tt.line.Queue("Goodbye, pilot.");
    tt.line.carrier = false;
    Drain();
    Drain();
    // One message, broken at a blank where it meets the window's edge.
    std::string shown = Screen();
    ASSERT_EQ(shown.substr(0, 16), "Goodbye, pilot.\n");
    shown = shown.substr(16);
    shown.pop_back();
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown, c.told);
    EXPECT_EQ(tt.Attr(1, 3), 0x0C) << "light red";
    EXPECT_EQ(t.screen.attribute, 0x0F);
  }
}

TEST_F(LineWatchFixture, NoLossIsToldWithoutACarrierOrWhenTheProgramClosesTheLine) {
  tt.line.carrier = false;  // never had one (a cable without the wire)
  Drain();
  ClosePort(t.serial);  // the program hangs up itself
  Drain();
  EXPECT_EQ(Screen(), "");

  // A line taken into use afresh is watched afresh: its loss is told.
  tt.line.carrier = true;
  tt.OpenLine();
  Drain();
  ClosePort(t.serial);
  tt.line.carrier = false;
  tt.OpenLine();
  Drain();
  EXPECT_EQ(Screen(), "") << "a new line without carrier is no loss of the old one";
  tt.line.carrier = true;
  Drain();
  tt.line.carrier = false;
  Drain();
  EXPECT_NE(Screen().find("Connection lost on loop"), std::string::npos);
}

TEST_F(LineWatchFixture, CarrierLostHoldsUntilTheLossIsTold) {
  Drain();
  EXPECT_FALSE(CarrierLost(t));
  tt.line.carrier = false;
  EXPECT_TRUE(CarrierLost(t));
  EXPECT_TRUE(CarrierLost(t)) << "every later wait of a macro ends too";
  Drain();
  EXPECT_FALSE(CarrierLost(t));
}

TEST_F(LineWatchFixture, LocalEchoFollowsTheFarEndUntilAltE) {
  tt.console.whenEmpty = [](FakeConsole&) {};
  Drain();
  EXPECT_FALSE(t.core.LocalEcho) << "nothing known yet: as it was";

  tt.line.peerEchoes = false;  // the server does not echo
  Drain();
  EXPECT_TRUE(t.core.LocalEcho);
  tt.console.Type("ab");
  Drain();
  EXPECT_EQ(Screen(), "ab\n") << "typed keys are shown once, by the terminal";
  EXPECT_EQ(tt.line.TakeSent(), "ab");

  tt.line.peerEchoes = true;  // now it does
  Drain();
  EXPECT_FALSE(t.core.LocalEcho);
  tt.console.Type("c");
  Drain();
  EXPECT_EQ(Screen(), "ab\n") << "the server's echo is the only one";

  ToggleEcho(t);  // the player wants to see what he types anyway
  tt.line.peerEchoes = false;
  Drain();
  tt.line.peerEchoes = true;
  Drain();
  EXPECT_TRUE(t.core.LocalEcho) << "Alt-E holds for the rest of the connection";

  // A new connection follows the far end again.
  ClosePort(t.serial);
  tt.OpenLine();
  tt.line.peerEchoes = true;
  Drain();
  EXPECT_FALSE(t.core.LocalEcho);
}

}  // namespace
}  // namespace corvane
