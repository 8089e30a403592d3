// Far ends that would hold the keyboard: a lone ESC or a cut sequence and
// then silence, requests for the cursor position without end while it
// reads nothing, a send queue it never empties. Alt-X, Alt-Q and the
// other keys act at once all the same: each case asserts that the key is
// handled before a virtual deadline (virtual time passes only in the
// program's own waits), and a send that cannot complete ends the
// connection with a message.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "core/events.h"
#include "core/line_watch.h"
#include "core/main_loop.h"
#include "macros/macro_wait.h"
#include "macros/wait_for_line.h"
#include "fakes/fake_console.h"
#include "platform/serial_line.h"
#include "platform/telnet_line.h"
#include "support/loopback_socket.h"
#include "fakes/pty_pair.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

using testing::TestTerminal;

// Keys are due within this much virtual time.
constexpr std::int64_t kKeyDeadlineMs = 200;
// Past this the program waited on the far end, not on the player.
constexpr std::int64_t kHopelessMs = 120'000;

struct FarEnd : ::testing::Test {
  TestTerminal tt;
  Terminal& t = tt.t;

  FarEnd() {
    t.core.idleHooks.push_back(WatchLine);
    tt.OpenLine();
    SelectWindow(t.screen, TerminalWindow);
    SetNormalColours(t.screen);
    ClearWindow(t.screen);
  }

  // Types Alt-X as the far end's bytes arrive and runs the loop until it
  // ends; the virtual time it took.
  std::int64_t AltXTakes() {
    tt.console.Extended(scan::AltX);
    const std::int64_t typedAt = tt.clock.nowMs;
    tt.clock.limitMs = typedAt + kHopelessMs;
    EXPECT_NO_THROW(MainLoop(t)) << "the far end held Alt-X for good";
    EXPECT_FALSE(t.core.TerminalRunning);
    return tt.clock.nowMs - typedAt;
  }

  std::string Window() const {
    std::string all;
    for (int row = 2; row <= 25; ++row) all += tt.Row(row);
    std::string joined;
    for (char c : all)
      if (c != ' ' || joined.empty() || joined.back() != ' ') joined.push_back(c);
    return joined;
  }

  // Fills the send ring of a line that takes nothing.
  void FillSendQueue() {
    tt.line.writeRoom = 0;
    SendString(t.serial, std::string(kSendRingSize, 'q'));
    ASSERT_EQ(SendRoom(t.serial), 0u);
  }
};

TEST_F(FarEnd, ALoneEscThenSilenceHoldsNoKey) {
  tt.line.Queue("text\x1b");
  EXPECT_LT(AltXTakes(), kKeyDeadlineMs);
}

TEST_F(FarEnd, ACutSequenceThenSilenceHoldsNoKey) {
  tt.line.Queue("\x1b[12");
  EXPECT_LT(AltXTakes(), kKeyDeadlineMs);
}

TEST_F(FarEnd, ACutSequenceHoldsNoKeyOfAWaitingMacro) {
  tt.line.Queue("Command?\x1b[1;3");
  tt.console.Extended(scan::AltQ);
  tt.clock.limitMs = kHopelessMs;
  bool running = true;
  std::string line;
  WordList words;
  EXPECT_NO_THROW(EXPECT_EQ(WaitForLine(t, kPromptDelimiters, line, "", words, running), 0));
  EXPECT_FALSE(running);
  EXPECT_LT(tt.clock.nowMs, kKeyDeadlineMs);
}

TEST_F(FarEnd, EscapesEveryNineSecondsHoldNoKey) {
  tt.line.Queue("\x1b");
  std::int64_t next = 9'000;
  tt.line.beforeRead = [&] {
    if (tt.clock.nowMs < next) return;
    tt.line.Queue("\x1b\x1b");
    next += 9'000;
  };
  EXPECT_LT(AltXTakes(), kKeyDeadlineMs);
}

TEST_F(FarEnd, PositionRequestsFromAFarEndThatReadsNothingAreNotAnsweredWithoutEnd) {
  tt.line.writeRoom = 0;
  std::string requests;
  for (int i = 0; i < 5000; ++i) requests += "\x1b[6n";
  tt.line.Queue(requests);
  EXPECT_LT(AltXTakes(), kKeyDeadlineMs);
  EXPECT_LE(t.serial.send.count, kSendRingSize);

  // A far end that reads gets its answer.
  tt.line.writeRoom = SIZE_MAX;
  PumpLine(t.serial);
  tt.line.TakeSent();
  tt.line.Queue("\x1b[6n");
  t.core.TerminalRunning = true;
  for (int i = 0; i < 10; ++i) MainLoopPass(t);
  EXPECT_EQ(tt.line.TakeSent().substr(0, 2), "\x1b[");
}

TEST_F(FarEnd, AKeyTypedIntoAFullQueueIsRefusedAndTheNextKeysAct) {
  FillSendQueue();
  tt.console.Type("abc");
  const int bells = tt.console.bells;
  EXPECT_LT(AltXTakes(), kKeyDeadlineMs);
  ShowScreen(t, true);
  EXPECT_EQ(tt.console.bells, bells + 3) << "each refused key rings";
  EXPECT_EQ(tt.line.sent, "");
}

TEST_F(FarEnd, AltQStopsAMacroWhoseAnswerWaitsOnAFullQueue) {
  FillSendQueue();
  tt.clock.limitMs = tt.clock.nowMs + kHopelessMs;
  MacroWait w(t);
  // Alt-Q comes once the answer is waiting (the first look for keys is
  // the one before it is sent).
  int looks = 0;
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (++looks == 2) c.Extended(scan::AltQ);
  };
  const std::int64_t typedAt = tt.clock.nowMs;
  bool sent = true;
  EXPECT_NO_THROW(sent = w.Send("123\r"));
  EXPECT_FALSE(sent);
  EXPECT_FALSE(w.running);
  EXPECT_LT(tt.clock.nowMs - typedAt, kKeyDeadlineMs);
}

TEST_F(FarEnd, ASendThatCannotCompleteEndsTheConnectionWithAMessage) {
  FillSendQueue();
  tt.clock.limitMs = tt.clock.nowMs + kHopelessMs;
  MacroWait w(t);
  bool sent = true;
  EXPECT_NO_THROW(sent = w.Send("123\r"));  // waits on the queue, then the line goes
  EXPECT_FALSE(sent);
  EXPECT_FALSE(w.running) << "the macro stops";
  EXPECT_GE(tt.clock.nowMs, kSendStallMs);
  EXPECT_FALSE(CarrierDetected(t.serial));
  for (int i = 0; i < 3; ++i) MainLoopPass(t);
  EXPECT_NE(Window().find("Connection lost on loop: nothing sent was taken for 30 seconds"),
            std::string::npos)
      << Window();
}

// The same over a pseudo-terminal whose far end reads nothing, as a modem
// holding CTS low: typed keys are refused, Alt-X acts, and after a while
// the device is given up with a message.
TEST(FarEndOnPty, AFarEndThatReadsNothingHoldsNoKeyAndIsGivenUp) {
  PtyPair pty{SlaveEnd::LeftToProgram};
  ASSERT_TRUE(pty.ok());
  SerialLine line(pty.slaveName);
  TestTerminal tt;
  Terminal& t = tt.t;
  t.serial.lineFor = [&](int) -> Line* { return &line; };
  ASSERT_EQ(OpenPort(t.serial, 1), OpenResult::Opened);
  t.core.idleHooks.push_back(WatchLine);
  SelectWindow(t.screen, TerminalWindow);
  SetNormalColours(t.screen);
  ClearWindow(t.screen);

  // Typing until the device and the ring are full (the master reads nothing).
  int refused = 0;
  for (int i = 0; i < 100000 && refused == 0; ++i) {
    tt.console.Type("x");
    MainLoopPass(t);
    ShowScreen(t, true);
    refused = tt.console.bells;
  }
  ASSERT_GT(refused, 0) << "the device never filled";

  const std::int64_t typedAt = tt.clock.nowMs;
  tt.clock.limitMs = typedAt + kHopelessMs;
  tt.console.Type("y");
  tt.console.Extended(scan::AltX);
  EXPECT_NO_THROW(MainLoop(t));
  EXPECT_LT(tt.clock.nowMs - typedAt, kKeyDeadlineMs);

  // Left alone, the stalled send ends the connection.
  t.core.TerminalRunning = true;
  while (CarrierDetected(t.serial) || !line.Dropped()) {
    if (tt.clock.nowMs > typedAt + kSendStallMs + 5'000) break;
    if (!MainLoopPass(t)) IdleWait(t, 100);
  }
  for (int i = 0; i < 3; ++i) MainLoopPass(t);
  std::string all;
  for (int row = 2; row <= 25; ++row) all += tt.Row(row);
  EXPECT_NE(all.find("nothing sent was taken for 30"), std::string::npos) << all;
}

// Over loopback telnet: requests for the cursor position far beyond what
// the sockets hold, from a server that reads nothing, then a lone ESC.
TEST(FarEndOverTelnet, RequestsAndALoneEscHoldNoKey) {
  int port = 0;
  const int listener = testing::LoopbackSocket(true, port);
  ASSERT_GE(listener, 0);
  const int small = 4096;
  ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  TelnetLine line("127.0.0.1:" + std::to_string(port));
  ASSERT_EQ(line.Open(), "");
  pollfd p{listener, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  const int server = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
  ASSERT_GE(server, 0);
  ::setsockopt(line.ReadFd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);

  std::string flood;
  for (int i = 0; i < 16384; ++i) flood += "\x1b[6n";  // 64 KB: some 100 KB of answers
  flood += "\x1b";
  std::size_t sent = 0;
  for (int tries = 0; sent < flood.size() && tries < 5000; ++tries) {
    ssize_t n = ::send(server, flood.data() + sent, flood.size() - sent, MSG_NOSIGNAL);
    if (n > 0) sent += static_cast<std::size_t>(n);
    else ::poll(nullptr, 0, 1);
  }
  ASSERT_EQ(sent, flood.size()) << "the sockets did not take the requests";

  TestTerminal tt;
  Terminal& t = tt.t;
  AttachLine(t.serial, line);
  SelectWindow(t.screen, TerminalWindow);
  SetNormalColours(t.screen);
  // Alt-X comes once the answers fill everything up to the send ring.
  std::int64_t typedAt = -1;
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (typedAt >= 0 || t.serial.send.Empty()) return;
    typedAt = tt.clock.nowMs;
    c.Extended(scan::AltX);
  };
  tt.clock.limitMs = kHopelessMs;
  EXPECT_NO_THROW(MainLoop(t)) << "the far end held Alt-X for good";
  ASSERT_GE(typedAt, 0) << "the answers never filled the queue";
  EXPECT_LT(tt.clock.nowMs - typedAt, kKeyDeadlineMs);
  EXPECT_LE(line.QueuedForSend(), kOutgoingLimit);
  EXPECT_TRUE(line.Carrier()) << "a far end that reads slowly is no reason to hang up";
  ::close(server);
  ::close(listener);
}

}  // namespace
}  // namespace corvane
