#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <set>
#include <string>

#include "ansi/interpreter.h"
#include "core/key_table.h"
#include "script/script_terminal.h"
#include "core/events.h"
#include "core/main_loop.h"
#include "fakes/flood_source.h"
#include "platform/exit_chain.h"
#include "fakes/fake_console.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

using testing::TestTerminal;

struct LoopFixture : ::testing::Test {
  TestTerminal tt;
  void SetUp() override {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    ClearWindow(tt.t.screen);
  }
  // Passes until neither a byte nor a key is left.
  void Drain() {
    for (int i = 0; i < 100000; ++i) {
      bool received = MainLoopPass(tt.t);
      if (!received && tt.line.incoming.empty() && tt.t.serial.receive.Empty() &&
          tt.console.codes.empty())
        return;
    }
    FAIL() << "the loop did not settle";
  }
};

TEST_F(LoopFixture, ReceivedTextIsShownInTheTerminalWindow) {
  tt.line.Queue("Command [TL=00:00:00]\r\nline two");
  Drain();
  EXPECT_EQ(tt.Row(2).substr(0, 21), "Command [TL=00:00:00]");
  EXPECT_EQ(tt.Row(3).substr(0, 8), "line two");
}

TEST_F(LoopFixture, StrippingMasksTheEighthBit) {
  tt.t.core.ReceiveMask = 127;
  tt.line.Queue(static_cast<std::uint8_t>(193));
  Drain();
  EXPECT_EQ(tt.Row(2)[0], 'A');
}

TEST_F(LoopFixture, EscWithAnsiOffIsShownAsAGlyph) {
  tt.t.ansi.AnsiEnabled = false;
  tt.line.Queue("\x1b[2J");
  Drain();
  EXPECT_EQ(tt.Row(2).substr(0, 4), "\x1b[2J");
}

TEST_F(LoopFixture, FormFeedClearsTheWindow) {
  tt.line.Queue("junk\r\nmore\f");
  Drain();
  EXPECT_EQ(tt.Row(2), std::string(80, ' '));
  EXPECT_EQ(tt.t.screen.model.cursorRow, 2);
  EXPECT_EQ(tt.t.screen.model.cursorColumn, 1);
}

TEST_F(LoopFixture, TypedKeysGoOutUnchanged) {
  tt.console.Type("a\r\b\x1b");
  Drain();
  EXPECT_EQ(tt.line.sent, "a\r\b\x1b");
  EXPECT_EQ(tt.Row(2), std::string(80, ' '));  // no echo by default
}

TEST_F(LoopFixture, LocalEchoEnterGoesToColumnOneOfTheSameRow) {
  tt.t.core.LocalEcho = true;
  tt.console.Type("ab\r");
  Drain();
  EXPECT_EQ(tt.line.sent, "ab\r");
  EXPECT_EQ(tt.Row(2).substr(0, 2), "ab");
  EXPECT_EQ(tt.t.screen.model.cursorRow, 2);
  EXPECT_EQ(tt.t.screen.model.cursorColumn, 1);
}

TEST_F(LoopFixture, ReceivedBytesComeBeforeKeys) {
  tt.line.Queue("xyz");
  tt.console.Type("k");
  EXPECT_TRUE(MainLoopPass(tt.t));
  EXPECT_TRUE(MainLoopPass(tt.t));
  EXPECT_TRUE(MainLoopPass(tt.t));
  EXPECT_EQ(tt.line.sent, "");  // the key waited
  EXPECT_FALSE(MainLoopPass(tt.t));
  EXPECT_EQ(tt.line.sent, "k");
}

TEST_F(LoopFixture, UnboundKeysDoNothingAndAltXEndsTheLoop) {
  using namespace scan;
  for (int key : {AltQ, F7, F9, Up, Down, Left, Right, Home, End, AltK, AltM, AltR})
    tt.console.Extended(key);
  Drain();
  EXPECT_EQ(tt.line.sent, "");
  EXPECT_TRUE(tt.t.core.TerminalRunning);
  tt.console.Extended(AltX);
  tt.line.Queue("late");
  MainLoop(tt.t);  // returns once Alt-X is taken
  EXPECT_FALSE(tt.t.core.TerminalRunning);
}

TEST_F(LoopFixture, AltCClearsInWhiteOnBlack) {
  tt.t.screen.attribute = 0x1E;
  tt.line.Queue("text");
  Drain();
  tt.console.Extended(scan::AltC);
  Drain();
  EXPECT_EQ(tt.Row(2), std::string(80, ' '));
  EXPECT_EQ(tt.Attr(1, 2), 0x0F);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(KeyTable, BindsExactlyTheFeatureKeys) {
  // F1, Shift-F1, F2-F6, F8, F10, PgUp, PgDn and the Alt keys of the help
  // screen; Alt-D and Alt-J both redial; Alt-B opens the scrollback;
  // Alt-R runs a player's script.
  std::set<int> expected = {59, 84, 60, 61, 62, 63, 64, 66, 68, 73, 81, 30, 48, 46, 32, 18, 33, 34,
                            35, 23, 36, 38, 49, 31, 20, 47, 17, 45, 44, 124, 125, 126, 131, 19};
  std::set<int> bound;
  KeyAction redialD = nullptr, redialJ = nullptr;
  // Alt-Q comes first and starts nothing: a running macro reads it, and
  // in the main loop it stops the player's script.
  ASSERT_FALSE(KeyBindings().empty());
  EXPECT_EQ(KeyBindings().front().scanCode, 16);
  EXPECT_EQ(KeyBindings().front().action, StopScript);
  for (const KeyBinding& b : KeyBindings()) {
    if (b.scanCode == 16) continue;
    EXPECT_NE(b.action, nullptr) << KeyName(b);
    EXPECT_TRUE(bound.insert(b.scanCode).second) << "bound twice: " << KeyName(b);
    if (b.scanCode == 32) redialD = b.action;
    if (b.scanCode == 36) redialJ = b.action;
  }
  EXPECT_EQ(bound, expected);
  EXPECT_EQ(redialD, redialJ);
}

// A far end faster than the program: colour and cursor sequences that
// never run dry, up to a limit the test sets so that a loop which ignores
// the keyboard still ends.
struct Flood : FloodSource {
  Flood(TestTerminal& tt, std::size_t limitBytes)
      : FloodSource(tt.line, "\x1b[1;33;44mSector 42\x1b[0m \x1b[5;10H warps\r\n", limitBytes) {}
};

TEST_F(LoopFixture, AltXIsHeardWhileTheFarEndNeverPauses) {
  Flood flood(tt, 4u << 20);
  tt.console.Extended(scan::AltX);
  MainLoop(tt.t);
  EXPECT_FALSE(tt.t.core.TerminalRunning);
  EXPECT_LT(flood.fed(), 64u * 1024) << "Alt-X waited until the stream stopped";
}

TEST_F(LoopFixture, PlainKeysGoOutWhileTheFarEndNeverPauses) {
  Flood flood(tt, 4u << 20);
  tt.console.Type("y");
  tt.console.Extended(scan::AltX);
  MainLoop(tt.t);
  EXPECT_EQ(tt.line.sent, "y");
  EXPECT_LT(flood.fed(), 64u * 1024);
}

TEST_F(LoopFixture, TerminationSignalIsObeyedWhileTheFarEndNeverPauses) {
  EXPECT_EXIT(
      {
        InstallTerminationHandlers();
        Flood flood(tt, SIZE_MAX);
        auto feed = tt.line.beforeRead;
        tt.line.beforeRead = [&] {
          feed();
          if (flood.fed() > 100'000 && !TerminationRequested()) std::raise(SIGTERM);
          // Far past the signal: it was not obeyed.
          if (flood.fed() > 2'000'000) std::_Exit(99);
        };
        MainLoop(tt.t);
        std::_Exit(98);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The draw throttle under a stream: the screen is drawn about 60 times a
// second of the stream while it lasts, and whatever came last is drawn as
// soon as the line goes quiet.
struct DrawThrottle : LoopFixture {
  static constexpr std::string_view kLine = "\x1b[1;32mSector 42\x1b[0m warps to 7 - 9\r\n";
  // Received text takes virtual time: 1 ms per 100 bytes.
  void TimeFlowsWithTheText() {
    tt.t.core.receiveHooks.push_back([n = 0](Terminal& t, std::uint8_t) mutable {
      if (++n % 100 == 0) static_cast<VirtualClock&>(*t.host.clock).Advance(1);
    });
  }
  // Alt-X once the line is empty and the last change has been drawn.
  void StopWhenTheLastChangeIsShown(std::int64_t& shownAtMs) {
    tt.console.whenEmpty = [this, &shownAtMs](FakeConsole& c) {
      if (tt.line.incoming.empty() && tt.t.serial.receive.Empty() &&
          tt.t.shownVersion == tt.t.screen.model.version) {
        shownAtMs = tt.clock.nowMs;
        c.Extended(scan::AltX);
      }
    };
  }
};

TEST_F(DrawThrottle, DrawsAboutSixtyTimesASecondWhileTextStreams) {
  TimeFlowsWithTheText();
  std::string text;
  while (text.size() < 200'000) text += kLine;  // about 2 s of virtual time
  tt.line.Queue(text);
  std::int64_t shownAtMs = -1;
  StopWhenTheLastChangeIsShown(shownAtMs);
  const std::int64_t streamMs = static_cast<std::int64_t>(text.size()) / 100;
  MainLoop(tt.t);
  // One drawing per 16 ms at most, and not held back until the end.
  EXPECT_LE(tt.console.shows, streamMs / 16 + 2);
  EXPECT_GE(tt.console.shows, streamMs / 16 / 2);
  EXPECT_LE(shownAtMs, streamMs + 200);
}

TEST_F(DrawThrottle, TheLastBytesAreDrawnWhenTheLineGoesQuiet) {
  // Lengths around the count of bytes between looks at the throttle.
  for (std::size_t length : {1u, 7u, 255u, 256u, 257u, 1000u}) {
    SCOPED_TRACE(length);
    tt.t.core.TerminalRunning = true;
    ShowScreen(tt.t, true);
    tt.line.Queue(std::string(length - 1, 'x') + "!");
    std::int64_t shownAtMs = -1;
    const std::int64_t startMs = tt.clock.nowMs;
    StopWhenTheLastChangeIsShown(shownAtMs);
    MainLoop(tt.t);
    EXPECT_EQ(tt.t.shownVersion, tt.t.screen.model.version);
    EXPECT_LE(shownAtMs - startMs, 200) << "the last bytes waited to be drawn";
  }
}

// A far end that begins a sequence and goes quiet does not hold the
// keyboard: Alt-X is taken while the sequence still waits for its end,
// long before the sequence's own time runs out.
TEST_F(LoopFixture, AltXEndsTheLoopWhileAnUnfinishedSequenceWaits) {
  struct Cut {
    const char* name;
    std::string bytes;
  };
  for (const Cut& c : {Cut{"a lone ESC", "\x1b"}, Cut{"a cut ESC[12", "\x1b[12"}}) {
    SCOPED_TRACE(c.name);
    TestTerminal t2;
    t2.OpenLine();
    SelectWindow(t2.t.screen, TerminalWindow);
    t2.line.Queue("Sector 1" + c.bytes);
    t2.console.Extended(scan::AltX);
    const std::int64_t start = t2.clock.nowMs;
    MainLoop(t2.t);
    EXPECT_FALSE(t2.t.core.TerminalRunning);
    EXPECT_TRUE(EscapePending(t2.t)) << "the sequence was not waited out";
    EXPECT_LT(t2.clock.nowMs - start, 200) << "virtual time the loop spent";
    EXPECT_EQ(t2.Row(2).substr(0, 9), "Sector 1 ");
  }
}

}  // namespace
}  // namespace corvane
