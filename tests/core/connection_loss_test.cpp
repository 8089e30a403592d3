// Connections that end at once, over loopback telnet: whenever the end
// comes, before the main loop first looks included (the start-up pause),
// the player is told why, and a waiting macro stops.
#include <gtest/gtest.h>
#include <libtelnet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "core/line_watch.h"
#include "core/main_loop.h"
#include "macros/wait_for_line.h"
#include "platform/telnet_line.h"
#include "screen/windows.h"
#include "support/loopback_socket.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

enum class End { Close, Reset, Compress };

struct LossCase {
  const char* name;
  End end;
  const char* reason;
};

// Accepts the line's connection and ends it the given way.
void EndConnection(int listener, End end) {
  pollfd p{listener, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  int client = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(client, 0);
  switch (end) {
    case End::Close: {
      // What the line sent first is read, or closing would reset.
      std::string got;
      char chunk[64];
      pollfd c{client, POLLIN, 0};
      while (got.size() < 15 && ::poll(&c, 1, 5000) == 1) {
        ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        got.append(chunk, static_cast<std::size_t>(n));
      }
      ::close(client);
      return;
    }
    case End::Reset: {
      linger abort{1, 0};
      ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
      ::close(client);
      return;
    }
    case End::Compress: {
      const std::string start("\xFF\xFA\x56\xFF\xF0", 5);
      ASSERT_EQ(::send(client, start.data(), start.size(), MSG_NOSIGNAL),
                static_cast<ssize_t>(start.size()));
      ::shutdown(client, SHUT_WR);
      ::poll(nullptr, 0, 200);  // the line reads the start before the end
      ::close(client);
      return;
    }
  }
}

std::string WindowText(const testing::TestTerminal& tt) {
  std::string all;
  for (int row = 2; row <= 25; ++row) all += tt.Row(row);
  std::string joined;
  for (char c : all)  // rows joined, runs of blanks as one
    if (c != ' ' || joined.empty() || joined.back() != ' ') joined.push_back(c);
  return joined;
}

class ConnectionLoss : public ::testing::TestWithParam<LossCase> {};

TEST_P(ConnectionLoss, AnEndBeforeTheFirstLookIsToldWithItsReason) {
  int port = 0;
  const int listener = testing::LoopbackSocket(true, port);
  ASSERT_GE(listener, 0);
  TelnetLine line("127.0.0.1:" + std::to_string(port));
  ASSERT_EQ(line.Open(), "");
  EndConnection(listener, GetParam().end);
  ::close(listener);

  testing::TestTerminal tt;
  Terminal& t = tt.t;
  t.core.idleHooks.push_back(WatchLine);
  AttachLine(t.serial, line);
  SelectWindow(t.screen, TerminalWindow);
  SetNormalColours(t.screen);
  ClearWindow(t.screen);
  // The start-up pause: the line is read while nobody looks at the carrier.
  for (int i = 0; i < 500 && line.Carrier(); ++i) {
    PumpLine(t.serial);
    pollfd p{line.ReadFd(), POLLIN, 0};
    ::poll(&p, p.fd >= 0 ? 1 : 0, 10);
  }
  ASSERT_FALSE(line.Carrier());

  // A macro that begins to wait now learns the connection is gone.
  bool running = true;
  std::string text;
  WordList words;
  EXPECT_EQ(WaitForLine(t, kPromptDelimiters, text, "", words, running), 0);
  EXPECT_FALSE(running);

  for (int pass = 0; pass < 3; ++pass) MainLoopPass(t);
  const std::string told = "Connection lost on 127.0.0.1:" + std::to_string(port) + ": ";
  const std::string shown = WindowText(tt);
  EXPECT_NE(shown.find(told), std::string::npos) << shown;
  EXPECT_NE(shown.find(GetParam().reason), std::string::npos) << shown;
  MainLoopPass(t);
  EXPECT_EQ(WindowText(tt), shown) << "told once";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ConnectionLoss,
    ::testing::Values(LossCase{"Closed", End::Close, "the host hung up"},
                      LossCase{"Reset", End::Reset, "Connection reset by peer"},
                      LossCase{"ProtocolError", End::Compress,
                               "compressed its output without being asked (protocol error)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
