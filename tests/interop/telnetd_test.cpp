// Corvane against Debian's telnet server (inetutils telnetd) on a loopback
// port, with a small program of the test's own behind it in place of
// login: the negotiation, typed text echoed once, Enter, byte 255 both
// ways, and the server's hang-up told in the terminal window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/events.h"
#include "core/line_watch.h"
#include "core/main_loop.h"
#include "core/terminal.h"
#include "dialer/connection.h"
#include "fakes/fake_console.h"
#include "platform/real_clock.h"
#include "platform/telnet_line.h"
#include "screen/windows.h"
#include "interop/telnetd_server.h"
#include "support/temp_dir.h"

namespace corvane::testing {
namespace {

// What runs behind telnetd, on the pseudo-terminal it gives its login
// program: a line read with the terminal's own echo, then raw bytes.
constexpr const char* kBehind = R"(#!/usr/bin/env python3
import os, sys, tty
os.write(1, b"READY\n")
line = sys.stdin.readline()
os.write(1, b"LINE[" + line.strip().encode() + b"]\n")
tty.setraw(0)
os.write(1, b"RAW\r\n")
c = os.read(0, 1)
os.write(1, b"BYTE[%02x]\r\n" % c[0])
os.write(1, b"FF[\xff]\r\nBYE\r\n")
)";

// Corvane's end: a Terminal on the real clock with a telnet line, keys from
// a queue, the main loop's passes and its watch on the line.
struct TelnetCorvane {
  TelnetCorvane() {
    t.serial.telnetLineFor = [this](std::string_view target) -> Line* {
      line = std::make_unique<TelnetLine>(target);
      return line.get();
    };
    t.core.idleHooks.push_back(WatchLine);
    BindModemStream(t.serial, 1, 57600, 'N', 8, 1);
    SelectWindow(t.screen, TerminalWindow);
    SetNormalColours(t.screen);
    console.whenEmpty = [](FakeConsole&) {};
  }

  // Runs the main loop's passes until done() holds; false if it never does
  // (the limit only keeps a broken test from hanging).
  bool RunUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
      if (done()) return true;
      if (!MainLoopPass(t) && console.codes.empty()) IdleWait(t, 50);
    }
    return done();
  }

  // The terminal window's text, one line per row, trailing blanks cut.
  std::string Screen() const {
    std::string all;
    for (int row = 2; row <= kScreenRows; ++row) {
      std::string r;
      for (int c = 1; c <= kScreenColumns; ++c) r.push_back(static_cast<char>(t.screen.model.at(c, row).ch));
      while (!r.empty() && r.back() == ' ') r.pop_back();
      all += r + "\n";
    }
    return all;
  }
  bool Shows(std::string_view text) const { return Screen().find(text) != std::string::npos; }
  // The same, with a message broken over rows read as one line.
  bool ShowsMessage(std::string_view text) const {
    std::string joined = Screen();
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    return joined.find(text) != std::string::npos;
  }

  FakeConsole console;
  RealClock clock;
  Terminal t{Host{nullptr, &console, &clock, nullptr}};
  std::unique_ptr<TelnetLine> line;
};

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Telnetd, ASessionThroughTheRealServerAndItsHangUp) {
  ASSERT_TRUE(std::filesystem::exists(kTelnetd)) << kTelnetd << " is missing: run scripts/setup.sh";
  TempDir dir;
  dir.Write("behind.py", kBehind);
  const std::string program = (dir.path() / "behind.py").string();
  ::chmod(program.c_str(), 0755);
  Telnetd server(program);
  ASSERT_TRUE(server.ok());
  const std::string target = "127.0.0.1:" + std::to_string(server.port());

  TelnetCorvane corvane;
  Terminal& t = corvane.t;
  ASSERT_EQ(ConnectTelnet(t, target, kTelnetConnectWait).outcome, Connect::Connected);
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows("READY"); })) << corvane.Screen();
  EXPECT_FALSE(t.core.LocalEcho) << "telnetd echoes: the terminal must not";
  EXPECT_EQ(corvane.line->PeerEchoes(), true);

  // Typed keys come back once, from the server; Enter ends the line there.
  corvane.console.Type("hello\r");
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows("LINE[hello]"); })) << corvane.Screen();
  EXPECT_EQ(Count(corvane.Screen(), "hello"), 2u) << "the echo and the program's answer:\n"
                                                   << corvane.Screen();
  EXPECT_TRUE(corvane.Shows("\nhello\n")) << corvane.Screen();

  // Byte 255 to the server and back: telnet's IAC, doubled on the wire.
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows("RAW"); })) << corvane.Screen();
  corvane.console.Key(255);
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows("BYE"); })) << corvane.Screen();
  EXPECT_TRUE(corvane.Shows("BYTE[ff]")) << corvane.Screen();
  EXPECT_TRUE(corvane.Shows("FF[\xff]")) << corvane.Screen();

  // The program ends, so the server hangs up: told in one line.
  const std::string told =
      "Connection lost on " + target + ": the host hung up.";
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.ShowsMessage(told); })) << corvane.Screen();
  EXPECT_FALSE(CarrierDetected(t.serial));
  EXPECT_EQ(Count(corvane.Screen(), "Connection lost"), 1u);
}

}  // namespace
}  // namespace corvane::testing
