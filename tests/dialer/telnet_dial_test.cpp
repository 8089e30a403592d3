// Telnet entries of the directory, in virtual time on loop lines: Shift-F1
// connects once, Alt-D and Alt-J retry a host that refuses (busy) or does
// not answer (no carrier) after the dialer delay, ESC leaves at every
// stage, and the port moves between the modem's device and telnet.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialer/connection.h"
#include "dialer/dial_file.h"
#include "dialer/dial_menu.h"
#include "dialer/redial.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

// Row numbers passed to tt.Row. Look reads the state row to learn whether the window is up and
// what it says. The repeat row holds the three-character counter at offset 19 + 13, and the wait
// row holds the carrier-wait or time-out line.
constexpr int kStateRow = 13;  // absolute screen rows of the redial window
constexpr int kRepeatRow = 12;
constexpr int kWaitRow = 15;

using Strings = std::vector<std::string>;

// Only trailing blanks go, so the leading blank that marks a window row survives for Look to test.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// One connection attempt's behaviour, copied into the shared tt.telnet each time telnetLineFor is
// called.
struct Attempt {
  std::string openError;      // refused at once
  int pendingPolls = 0;       // -1: never answers
  std::string lateOpenError;  // fails after a while
};
// Refused fails at open, Silent never answers (pendingPolls -1), AnswersLate connects after that
// many polls, and FailsLate fails with its reason after that many polls.
Attempt Refused(std::string why) { return Attempt{std::move(why), 0, ""}; }
Attempt Silent() { return Attempt{"", -1, ""}; }
Attempt AnswersLate(int polls) { return Attempt{"", polls, ""}; }
Attempt FailsLate(int polls, std::string why) { return Attempt{"", polls, std::move(why)}; }

// The terminal with the modem's device open and a directory of both kinds.
struct TelnetDialer {
  testing::TestTerminal tt;
  Terminal& t = tt.t;
  // How each connection attempt goes, in order; beyond the list they connect.
  std::vector<Attempt> attempts;
  // The virtual time of each telnetLineFor call. Its size counts the attempts, and the gaps
  // between entries give the time spent on hook between them.
  std::vector<std::int64_t> attemptAtMs;
  Strings states;  // the redial window's state row, each change
  // Runs on every poll of an empty console, so a test can press ESC or arrows at a chosen moment.
  // whileWindowShows runs only when Look finds the window up.
  std::function<void()> whileWaiting;
  std::function<void()> whileWindowShows;

  // The modem line has no carrier, so carrier on it never ends a loop. Menu choices number the
  // entries after the INIT and DIAL lines: "2" is Practice, "3" is Abcdefghij and "4" is Broken.
  TelnetDialer() {
    tt.line.carrier = false;
    BindModemStream(t.serial, 1, 9600, 'N', 8, 1);
    OpenModemStream(t.serial);  // the modem's device, as start-up opens it
    ParseDialDirectory({"INIT", "DIAL;ATDT", "Practice;telnet://127.0.0.1:2002",
                        "Abcdefghij;555-0003", "Broken;telnet://host:99999"},
                       t.dial);
    SelectWindow(t.screen, TerminalWindow);
    SetNormalColours(t.screen);
    WriteText(t.screen, "game text");
    // Each call records the target and the time, then loads the n-th Attempt, or the default one
    // past the list. It sets carrier and always returns the same fake telnet line, so every
    // attempt reuses tt.telnet and its opens and closes counts.
    t.serial.telnetLineFor = [this](std::string_view target) -> Line* {
      tt.telnetTargets.emplace_back(target);
      const std::size_t n = attemptAtMs.size();
      attemptAtMs.push_back(tt.clock.nowMs);
      const Attempt a = n < attempts.size() ? attempts[n] : Attempt{};
      tt.telnet.openError = a.openError;
      tt.telnet.pendingPolls = a.pendingPolls;
      tt.telnet.lateOpenError = a.lateOpenError;
      tt.telnet.carrier = true;
      // Looking here catches the window's state at the moment each attempt begins, before any
      // poll.
      Look();
      return &tt.telnet;
    };
    // The window is looked at as each attempt begins, whenever keys are
    // looked for, and when the connection is read.
    tt.console.whenEmpty = [this](FakeConsole&) {
      // Looking comes before whileWaiting, so a pressWhen that checks states sees the latest row.
      Look();
      if (whileWaiting) whileWaiting();
    };
    tt.telnet.beforeRead = [this] { Look(); };
  }

  // Consecutive equal readings are folded into one, so states lists each change once, e.g. BUSY
  // once per refused attempt.
  void Look() {
    std::string state = TrimRight(tt.Row(kStateRow).substr(19, 26));
    if (state.empty() || state[0] != ' ') return;  // the window is not up
    if (states.empty() || states.back() != state) states.push_back(state);
    if (whileWindowShows) whileWindowShows();
  }

  // Typing the choice first lets the directory menu read it at once. The corvane:: qualifier is
  // needed because this member hides the free function.
  void Redial(const char* choice) {
    tt.console.Type(choice);
    corvane::Redial(t, kRedialCarrierWait);
  }
};

// Lets TEST_F bodies use the dialer's fields directly. Tests that loop over cases build a fresh
// TelnetDialer per case instead.
struct TelnetDialing : ::testing::Test, TelnetDialer {};

TEST_F(TelnetDialing, ARefusingHostIsBusyAndIsTriedAgainAfterTheDelay) {
  // Two refusals, then the default attempt connects, giving three attempts in all.
  attempts = {Refused("Connection refused"), Refused("No route to host")};
  t.dial.DialerDelay = 6.5;
  std::string waitRow;
  std::vector<std::string> repeats;
  whileWindowShows = [&] {
    waitRow = TrimRight(tt.Row(kWaitRow).substr(19, 26));
    std::string r = tt.Row(kRepeatRow).substr(19 + 13, 3);
    if (repeats.empty() || repeats.back() != r) repeats.push_back(r);
  };
  const Cells before = t.screen.model.cells;
  Redial("2\r");

  EXPECT_EQ(tt.telnetTargets, (Strings{"127.0.0.1:2002", "127.0.0.1:2002", "127.0.0.1:2002"}));
  ASSERT_EQ(attemptAtMs.size(), 3u);
  // DialerDelay 6.5 seconds becomes 6500 ms of virtual time between the failure and the next
  // attempt.
  EXPECT_EQ(attemptAtMs[1] - attemptAtMs[0], 6500) << "the dialer delay on hook";
  EXPECT_EQ(attemptAtMs[2] - attemptAtMs[1], 6500);
  EXPECT_EQ(states, (Strings{" CONNECTING...", " BUSY", " CONNECTING...", " BUSY", " CONNECTING...",
                             " CONNECT"}));
  // The repeat counter shows 1 on the first attempt and counts up by one per attempt.
  EXPECT_EQ(repeats, (Strings{"  1", "  2", "  3"}));
  EXPECT_EQ(waitRow, " Time-out  = 10s") << "the connect time-out stands for the carrier wait";
  EXPECT_EQ(tt.speaker.tunes, 1);

  // The port is on the telnet connection; the modem's device was let go
  // and heard nothing.
  EXPECT_TRUE(t.serial.open);
  EXPECT_EQ(t.serial.line, &tt.telnet);
  EXPECT_EQ(tt.line.sent, "");
  // The modem's device is closed when the port moves to telnet, and its sent log stays empty.
  EXPECT_FALSE(tt.line.IsOpen());
  EXPECT_EQ(t.connection.inUse, "Practice telnet://127.0.0.1:2002");
  EXPECT_EQ(t.screen.model.cells, before);
  EXPECT_EQ(t.screen.depth, 0);
}

TEST_F(TelnetDialing, AHostThatDoesNotAnswerInTheTimeOutHasNoCarrier) {
  // The first attempt runs out the time-out, and the second connects after three polls.
  attempts = {Silent(), AnswersLate(3)};
  Redial("2\r");
  ASSERT_EQ(attemptAtMs.size(), 2u);
  // Ten whole seconds pass 11 to 12 seconds after the attempt began, then
  // the delay of 4 seconds.
  const std::int64_t between = attemptAtMs[1] - attemptAtMs[0];
  // 10 s time-out plus the 4 s dialer delay this test leaves unset gives at least 15000 ms and at
  // most 16050 ms.
  EXPECT_GE(between, 11000 + 4000);
  EXPECT_LE(between, 12050 + 4000);
  EXPECT_EQ(states, (Strings{" CONNECTING...", " NO CARRIER", " CONNECTING...", " CONNECT"}));
  EXPECT_FALSE(tt.telnet.Opening());
  EXPECT_TRUE(tt.telnet.IsOpen());
}

TEST_F(TelnetDialing, EscapeLeavesAtEveryStage) {
  struct Case {
    const char* stage;
    std::vector<Attempt> attempts;
    // Checked on each empty-console poll; pressed makes sure ESC is sent only once. A null
    // pressWhen means ESC is typed into the directory instead.
    std::function<bool(TelnetDialer&)> pressWhen;
    std::size_t attemptsMade;
  };
  const std::vector<Case> cases = {
      {"in the directory", {}, nullptr, 0},
      {"while connecting", {Silent()},
       [](TelnetDialer& f) { return f.tt.clock.nowMs >= 3000; }, 1},
      {"on hook after busy", {Refused("Connection refused")},
       [](TelnetDialer& f) { return !f.states.empty() && f.states.back() == " BUSY"; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    TelnetDialer f;
    f.attempts = c.attempts;
    const Cells before = f.t.screen.model.cells;
    bool pressed = false;
    f.whileWaiting = [&] {
      if (!pressed && c.pressWhen && c.pressWhen(f)) {
        pressed = true;
        f.tt.console.Key(key::Esc);
      }
    };
    // Without pressWhen the choice itself is ESC, so the directory is left before any attempt.
    f.Redial(c.pressWhen ? "2\r" : "\x1b");
    EXPECT_EQ(f.attemptAtMs.size(), c.attemptsMade);
    // At 3000 ms a silent connect is still well inside its 10 s time-out, and a busy attempt is
    // still on hook.
    EXPECT_LT(f.tt.clock.nowMs, 5000) << "ESC is taken at once";
    EXPECT_FALSE(f.tt.telnet.IsOpen());
    EXPECT_FALSE(f.tt.telnet.Opening()) << "the connect under way is given up";
    EXPECT_EQ(f.tt.speaker.tunes, 0);
    EXPECT_EQ(f.t.screen.model.cells, before);
    EXPECT_EQ(f.t.screen.depth, 0);
  }
}

TEST_F(TelnetDialing, ShiftF1ConnectsOnceAndSaysHowItWent) {
  struct Case {
    Attempt attempt;
    bool escape;
    std::string told;
    bool open;
  };
  const std::vector<Case> cases = {
      {{}, false, "Connected to 127.0.0.1:2002.", true},
      {Refused("Connection refused"), false, "Cannot connect to 127.0.0.1:2002: Connection refused.", false},
      {FailsLate(2, "Network is unreachable"), false,
       "Cannot connect to 127.0.0.1:2002: Network is unreachable.", false},
      {Silent(), false, "No answer from 127.0.0.1:2002 within 10 seconds.", false},
      {Silent(), true, "Connecting to 127.0.0.1:2002 given up.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    TelnetDialer f;
    f.attempts = {c.attempt};
    bool pressed = false;
    f.whileWaiting = [&] {
      if (c.escape && !pressed && f.tt.clock.nowMs > 1000) {
        pressed = true;
        f.tt.console.Key(key::Esc);
      }
    };
    f.tt.console.Type("2\r");
    DialOnce(f.t);
    // DialOnce writes the progress line on row 3 and the outcome on row 4.
    EXPECT_EQ(TrimRight(f.tt.Row(3)), "Connecting to 127.0.0.1:2002 (ESC gives up)...");
    EXPECT_EQ(TrimRight(f.tt.Row(4)), c.told);
    EXPECT_EQ(f.attemptAtMs.size(), 1u) << "once";
    EXPECT_EQ(f.tt.telnet.IsOpen(), c.open);
    EXPECT_EQ(f.t.serial.open, c.open);
    EXPECT_EQ(f.tt.line.sent, "");
    EXPECT_EQ(f.tt.speaker.tunes, 0);
  }
}

TEST_F(TelnetDialing, AfterADropTheSameEntryIsConnectedAfreshNotDialledIntoTheDeadLine) {
  Redial("2\r");
  ASSERT_TRUE(tt.telnet.IsOpen());
  // The connection drops while tt.telnet stays the port's line.
  tt.telnet.carrier = false;  // the server hung up
  // Clearing the sent log makes the later empty check cover only the second Redial.
  tt.telnet.TakeSent();

  Redial("2\r");
  EXPECT_EQ(tt.telnetTargets.size(), 2u);
  // The second Redial closes the dead line and opens a new one: one close, two opens.
  EXPECT_EQ(tt.telnet.closes, 1) << "the dead connection was closed";
  EXPECT_EQ(tt.telnet.opens, 2);
  EXPECT_EQ(tt.telnet.sent, "") << "no ATDT into the socket";
  EXPECT_TRUE(CarrierDetected(t.serial));
}

// After a drop, Alt-D opens on the entry that dropped, Enter alone dials
// it again, and the bottom row describes whichever entry is marked.
TEST_F(TelnetDialing, AltDAfterADropOpensOnTheEntryThatDroppedAndEnterRedialsIt) {
  Redial("2\r");
  ASSERT_TRUE(tt.telnet.IsOpen());
  // The connection remembers the entry it came from, and this is what the next directory opens on.
  EXPECT_EQ(t.connection.entry, 2);
  tt.telnet.carrier = false;  // the server hung up

  Strings banners;
  int step = 0;
  whileWaiting = [&] {
    // Nothing happens until the bottom row names Practice, i.e. the menu is open on entry 2. The
    // banner is then recorded before each key: Down, Up, then Enter.
    if (step >= 3 || (step == 0 && tt.Row(25).find("Practice") == std::string::npos)) return;
    banners.push_back(TrimRight(tt.Row(25)));
    if (step == 0) tt.console.Extended(scan::Down);  // entry 3
    if (step == 1) tt.console.Extended(scan::Up);  // entry 2 again
    if (step == 2) tt.console.Type("\r");
    ++step;
  };
  // No choice is typed; the Enter at step 2 dials whichever entry is marked.
  corvane::Redial(t, kRedialCarrierWait);

  ASSERT_EQ(banners.size(), 3u);
  EXPECT_NE(banners[0].find("Practice  telnet://127.0.0.1:2002"), std::string::npos) << banners[0];
  EXPECT_NE(banners[0].find("Last connected; Enter redials"), std::string::npos) << banners[0];
  EXPECT_NE(banners[1].find("Abcdefghij  555-0003  Dialled on the modem"), std::string::npos) << banners[1];
  EXPECT_EQ(banners[2], banners[0]);
  ASSERT_EQ(tt.telnetTargets.size(), 2u);
  EXPECT_EQ(tt.telnetTargets[1], "127.0.0.1:2002");
  EXPECT_TRUE(CarrierDetected(t.serial));
}

TEST_F(TelnetDialing, AModemEntryAfterTelnetDialsOnTheModemsDevice) {
  Redial("2\r");
  ASSERT_EQ(t.serial.line, &tt.telnet);
  const int serialOpens = tt.line.opens;

  // The modem answers CONNECT 9600 only to a chunk containing ATDT.
  tt.line.onWrite = [&](std::string_view chunk) {
    if (chunk.find("ATDT") != std::string_view::npos) tt.line.Queue("\r\nCONNECT 9600\r\n");
  };
  Redial("3\r");
  EXPECT_FALSE(tt.telnet.IsOpen()) << "telnet hung up";
  // Moving back to a modem entry reopens the device once and raises DTR.
  EXPECT_EQ(tt.line.opens, serialOpens + 1) << "the device was opened again";
  EXPECT_TRUE(tt.line.dtr);
  EXPECT_EQ(t.serial.line, &tt.line);
  EXPECT_EQ(tt.line.sent, "ATDT 555-0003\r");
  EXPECT_EQ(tt.telnet.sent.find("ATDT"), std::string::npos);
  EXPECT_EQ(t.connection.inUse, "Abcdefghij 555-0003");

  // And Shift-F1 the same way.
  tt.line.TakeSent();
  // DialOnce moves the port the same way in both directions.
  tt.console.Type("2\r");
  DialOnce(t);
  ASSERT_EQ(t.serial.line, &tt.telnet);
  tt.console.Type("3\r");
  DialOnce(t);
  EXPECT_EQ(t.serial.line, &tt.line);
  EXPECT_EQ(tt.line.sent, "ATDT 555-0003\r");
}

TEST_F(TelnetDialing, WhatCannotBeDialledIsToldAndNothingIsSent) {
  struct Case {
    const char* choice;
    bool startedWithTelnet;
    std::string told;
  };
  const std::vector<Case> cases = {
      {"4\r", false,
       "Broken: telnet://host:99999 is not a telnet address (telnet://HOST[:PORT], port 1 to 65535)."},
      {"3\r", true, "There is no modem to dial: Corvane was started with telnet."},
  };
  for (const Case& c : cases) {
    // Each case goes through both Redial and DialOnce.
    for (bool once : {false, true}) {
      SCOPED_TRACE(c.told);
      TelnetDialer f;
      f.t.core.telnet = c.startedWithTelnet;
      f.tt.console.Type(c.choice);
      if (once)
        DialOnce(f.t);
      else
        corvane::Redial(f.t, kRedialCarrierWait);
      // The message can run over rows 3 and 4, so they are joined with a blank. TrimRight again
      // drops that blank when row 4 is empty.
      std::string told = TrimRight(f.tt.Row(3)) + " " + TrimRight(f.tt.Row(4));
      EXPECT_EQ(TrimRight(told), c.told);
      EXPECT_EQ(f.tt.line.sent, "");
      EXPECT_TRUE(f.tt.telnetTargets.empty());
      EXPECT_EQ(f.t.screen.depth, 0);
    }
  }
}

}  // namespace
}  // namespace corvane
