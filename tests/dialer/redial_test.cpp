// The redial loop against a scripted modem on a loop line, in virtual
// time: result words, hang-up, the time on hook, carrier, the carrier
// wait, the repeat counter and ESC.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialer/dial_file.h"
#include "dialer/redial.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

constexpr std::string_view kDial = "ATDT 555-0003";
// Screen rows (absolute) of the window's name, repeat and state rows.
constexpr int kNameRow = 11;
constexpr int kRepeatRow = 12;
constexpr int kStateRow = 13;

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

using Strings = std::vector<std::string>;

struct Command {
  std::string text;  // without its CR
  std::int64_t atMs;
};

// A modem that hears commands ending in CR; a test answers each dial.
struct Redialing : ::testing::Test {
  testing::TestTerminal tt;
  Terminal& t = tt.t;
  std::string pending;
  std::vector<Command> commands;
  int dials = 0;
  std::function<void(int dial)> onDial;
  // Every state the window's state row showed while the line was read.
  std::vector<std::string> states;

  Redialing() {
    tt.line.carrier = false;
    tt.OpenLine();
    ParseDialDirectory({"INIT", "DIAL;ATDT", "Night Owl BBS;555-1212", "Abcdefghij;555-0003"},
                       t.dial);
    SelectWindow(t.screen, TerminalWindow);
    SetNormalColours(t.screen);
    WriteText(t.screen, "game text");
    tt.line.onWrite = [this](std::string_view chunk) {
      for (char c : chunk) {
        if (c != '\r') {
          pending.push_back(c);
          continue;
        }
        commands.push_back(Command{pending, tt.clock.nowMs});
        pending.clear();
        if (commands.back().text == kDial) {
          ++dials;
          if (onDial) onDial(dials);
        }
      }
    };
    tt.line.beforeRead = [this] {
      // Only once the attempt's window is up: its rows begin with a blank.
      std::string state = TrimRight(tt.Row(kStateRow).substr(19, 26));
      if (state.empty() || state[0] != ' ') return;
      if (states.empty() || states.back() != state) states.push_back(state);
    };
  }

  void Answer(std::string_view result) { tt.line.Queue("\r\n" + std::string(result) + "\r\n"); }

  // Chooses entry 3 and runs the loop with the usual carrier wait.
  void Run() {
    tt.console.Type("3\r");
    Redial(t, kRedialCarrierWait);
  }

  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const Command& c : commands) out.push_back(c.text);
    return out;
  }
};

struct FailureCase {
  std::string result;
  std::string state;
  double dialerDelay;
  std::int64_t onHookMs;
};

TEST_F(Redialing, BusyAndNoCarrierHangUpWaitOnHookAndDialAgain) {
  const std::vector<FailureCase> cases = {
      {"BUSY", " BUSY", 4.0, 4000},
      {"NO CARRIER", " NO CARRIER", 4.0, 4000},
      {"busy", " BUSY", 6.5, 6500},  // result words in any case
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.result);
    commands.clear();
    states.clear();
    dials = 0;
    tt.speaker.tunes = 0;
    t.dial.DialerDelay = c.dialerDelay;
    onDial = [&](int dial) { Answer(dial == 1 ? c.result : "CONNECT 2400"); };
    const Cells before = t.screen.model.cells;
    Run();

    EXPECT_EQ(Sent(), (Strings{std::string(kDial), "A", std::string(kDial)}));
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[2].atMs - commands[1].atMs, c.onHookMs);
    EXPECT_EQ(states, (Strings{" DIALING...", c.state, " DIALING...", " CONNECT 2400"}));
    EXPECT_EQ(tt.speaker.tunes, 1);
    EXPECT_EQ(t.screen.model.cells, before);
    EXPECT_EQ(t.screen.depth, 0);
  }
}

TEST_F(Redialing, ShowsTheAttemptInTheWindow) {
  t.dial.DialerDelay = 6.5;
  std::vector<std::string> rows;
  int nameAttr = 0;
  int backdropAttr = 0;
  onDial = [&](int dial) {
    if (dial == 2) {
      for (int row = 10; row <= 15; ++row) rows.push_back(TrimRight(tt.Row(row).substr(19, 26)));
      nameAttr = tt.Attr(20, kNameRow);
      backdropAttr = tt.Attr(18, 9) | (t.screen.model.at(47, 16).ch << 8);
      Answer("CONNECT 9600");
    } else {
      Answer("BUSY");
    }
  };
  Run();
  EXPECT_EQ(rows, (Strings{" Corvane Redial-ESC exits",
                         " Abcdefghij",
                         " Repeat #  =   1",
                         " BUSY",
                         " Off Hook  = 7 s",
                         " CD Wait   = 45s"}));
  EXPECT_EQ(nameAttr, 0x2E);  // yellow on green
  // The dark grey block behind: columns 18 to 47 of screen rows 9 to 16.
  EXPECT_EQ(backdropAttr, 0x08 | (219 << 8));
}

TEST_F(Redialing, ConnectResultEndsTheLoopAndShowsTheWholeLine) {
  onDial = [&](int) { Answer("CONNECT 2400"); };
  Run();
  EXPECT_EQ(Sent(), Strings{std::string(kDial)});
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back(), " CONNECT 2400");  // a blank and the line
  EXPECT_EQ(tt.speaker.tunes, 1);
}

TEST_F(Redialing, CarrierEndsTheLoopWithoutHangingUp) {
  onDial = [&](int) { tt.line.carrier = true; };
  Run();
  EXPECT_EQ(Sent(), Strings{std::string(kDial)});
  EXPECT_EQ(tt.speaker.tunes, 0);
}

TEST_F(Redialing, NoAnswerWithinTheCarrierWaitCountsAsNoCarrier) {
  onDial = [&](int dial) {
    if (dial == 2) tt.console.Key(key::Esc);
  };
  Run();
  EXPECT_EQ(Sent(), (Strings{std::string(kDial), "A", std::string(kDial)}));
  ASSERT_EQ(commands.size(), 3u);
  // A deadline of 45 whole seconds passes 46 to 47 seconds after the dial.
  const std::int64_t waited = commands[1].atMs - commands[0].atMs;
  EXPECT_GE(waited, 46000);
  EXPECT_LE(waited, 47050);
  EXPECT_EQ(states, (Strings{" DIALING...", " NO CARRIER"}));
}

TEST_F(Redialing, RepeatCounterShowsOneFirstAndWrapsToZeroAfter999) {
  std::vector<std::string> repeats{""};  // what each dial found on screen
  onDial = [&](int dial) {
    repeats.push_back(tt.Row(kRepeatRow).substr(19 + 13, 3));
    if (dial == 1001)
      tt.console.Key(key::Esc);
    else
      Answer("BUSY");
  };
  Run();
  ASSERT_EQ(repeats.size(), 1002u);
  // A dial is made before the attempt is counted and shown, so dial n
  // finds the count of attempt n - 1.
  EXPECT_EQ(repeats[2], "  1");
  EXPECT_EQ(repeats[3], "  2");
  EXPECT_EQ(repeats[1000], "999");
  EXPECT_EQ(repeats[1001], "  0");
}

TEST_F(Redialing, EscapeWhileWaitingLeavesAtOnceAndSendsNothingMore) {
  const Cells before = t.screen.model.cells;
  onDial = [&](int) { tt.console.Key(key::Esc); };
  Run();
  EXPECT_EQ(Sent(), Strings{std::string(kDial)});
  EXPECT_EQ(tt.clock.nowMs, 0);
  EXPECT_EQ(t.screen.model.cells, before);
  EXPECT_EQ(t.screen.attribute, 0x0F);
  EXPECT_EQ(CursorColumn(t.screen), 10);
  EXPECT_EQ(CursorRow(t.screen), 1);
}

TEST_F(Redialing, EscapeOnHookDoesNotDialAgain) {
  onDial = [&](int) { Answer("BUSY"); };
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (!commands.empty() && commands.back().text == "A" &&
        tt.clock.nowMs >= commands.back().atMs + 1000)
      c.Key(key::Esc);
  };
  Run();
  EXPECT_EQ(Sent(), (Strings{std::string(kDial), "A"}));
  EXPECT_LT(tt.clock.nowMs, 4000);
}

TEST_F(Redialing, OtherKeysAreDroppedWholeExtendedOnesIncluded) {
  // Alt-] (scan code 27) must not pass for ESC.
  onDial = [&](int) {
    tt.console.Type("x");
    tt.console.Extended(scan::AltRightBracket);
    Answer("CONNECT 1200");
  };
  tt.console.whenEmpty = [&](FakeConsole&) {};
  Run();
  EXPECT_EQ(Sent(), Strings{std::string(kDial)});
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back(), " CONNECT 1200");
  EXPECT_TRUE(tt.console.codes.empty());
}

TEST_F(Redialing, EscapeInTheDirectoryDialsNothing) {
  const Cells before = t.screen.model.cells;
  tt.console.Type("\x1b");
  Redial(t, kRedialCarrierWait);
  EXPECT_EQ(tt.line.sent, "");
  EXPECT_EQ(t.screen.model.cells, before);
}

TEST_F(Redialing, BytesAreNeitherShownNorTakenForTheGame) {
  onDial = [&](int dial) {
    if (dial == 1) {
      tt.line.Queue("ATDT 555-0003\r\r\nRING\r\n");  // an echo and noise
      Answer("BUSY");
    } else {
      Answer("CONNECT 2400");
    }
  };
  const Cells before = t.screen.model.cells;
  Run();
  EXPECT_EQ(Sent(), (Strings{std::string(kDial), "A", std::string(kDial)}));
  EXPECT_EQ(t.screen.model.cells, before);
}

}  // namespace
}  // namespace corvane
