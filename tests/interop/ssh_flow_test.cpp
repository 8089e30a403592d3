// Output to an SSH server that stops reading: the server's channel
// window shuts while the socket itself stays writable. Corvane must then
// wait, not spin, until the window opens or the send is given up.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string>

#include "dialer/connection.h"
#include "interop/ssh_corvane.h"
#include "interop/sshd_fixture.h"
#include "serial/serial_port.h"

namespace corvane::testing {
namespace {

// CPU seconds (user and system) this process has used.
double ThreadCpuSeconds() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

TEST(SshFlow, OutputToAServerThatReadsNothingWaitsWithoutSpinning) {
  if (!Ready()) GTEST_SKIP() << "needs root, openssh-server and twsim_server built";
  SshWorld w;
  // The session's command never reads (and its terminal echoes nothing):
  // once the terminal's input queue and the
  // channel's window are full, sshd opens the window no more, yet it goes
  // on reading the socket.
  Sshd sshd(w.dir.path(), {"stty raw -echo; echo QUIET-NOW; exec sleep 600", ""});
  ASSERT_TRUE(sshd.ok()) << sshd.Log();
  std::ofstream("KNOWN_HOSTS") << w.KnownLine(sshd.port(), sshd.hostPublicKey());
  SshCorvane corvane(w.Files());
  ASSERT_EQ(ConnectTelnet(corvane.t, Target("root", sshd.port()), kTelnetConnectWait).outcome, Connect::Connected);

  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows("QUIET-NOW"); })) << corvane.Screen();

  // Output until the line takes no more for a good while (the window is
  // shut), then some more queued behind it.
  const std::string chunk(16 * 1024, 'x');
  std::size_t taken = 0;
  int refusals = 0;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (refusals < 40 && std::chrono::steady_clock::now() < limit) {
    const std::size_t n = corvane.line->Write(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()));
    taken += n;
    refusals = n == 0 ? refusals + 1 : 0;
    if (n == 0) IdleWait(corvane.t, 25);
  }
  ASSERT_EQ(refusals, 40) << "the server kept taking output: " << taken << " bytes";
  ASSERT_TRUE(SendIfRoom(corvane.t.serial, std::string(200, 'y')));
  ASSERT_FALSE(SendRingEmpty(corvane.t.serial));

  // Three seconds of the main loop with that output waiting. Each wait
  // is for at most 100 ms, so a loop that waits as it should makes about
  // 30 rounds; one woken at once by a writable socket makes thousands
  // (and burns the CPU when it has one to itself).
  const double before = ThreadCpuSeconds();
  int rounds = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) {
    ++rounds;
    if (!MainLoopPass(corvane.t)) IdleWait(corvane.t, 100);
  }
  const double used = ThreadCpuSeconds() - before;
  EXPECT_LT(rounds, 300);
  EXPECT_LT(used, 1.0) << "CPU seconds while output waited";
  EXPECT_TRUE(CarrierDetected(corvane.t.serial));
  EXPECT_FALSE(SendRingEmpty(corvane.t.serial)) << "the output still waits";
}

}  // namespace
}  // namespace corvane::testing
