// A terminating signal in the middle of a transfer ends the program through
// the exit chain at once, whether the far end keeps sending or has gone
// quiet; what was received is on disk and nothing reports it complete.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/events.h"
#include "platform/exit_chain.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"
#include "transfer/peers.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_status.h"
#include "transfer/xmodem_receive.h"
#include "transfer/ymodem_receive.h"
#include "transfer/ymodem_send.h"

namespace corvane::testing {
namespace {

constexpr int kTerminated = 128 + SIGTERM;
// Exit codes of a child in which the signal was not obeyed.
constexpr int kNotObeyed = 99;
constexpr int kRanToTheEnd = 98;

Bytes ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The signal comes with the packet numbered `at`; should the transfer go
// on for many packets more, it was not obeyed.
bool SignalAt(int index, int at) {
  if (index == at) std::raise(SIGTERM);
  if (index > at + 30) std::_Exit(kNotObeyed);
  return true;
}

class TransferSignal : public ::testing::Test {
 protected:
  TransferSignal() {
    tt.OpenLine();
    SelectTransferArea(tt.t.screen);
  }
  // What arrived is a whole number of blocks of the data, more than none
  // and less than all.
  static void ExpectPartial(const std::filesystem::path& path, const Bytes& data,
                            std::size_t block) {
    Bytes got = ReadAll(path);
    EXPECT_GT(got.size(), 0u) << "the blocks received before the signal were lost";
    EXPECT_LT(got.size(), data.size());
    EXPECT_EQ(got.size() % block, 0u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin())) << "not the start of the data";
  }
  TempDir dir;
  TestTerminal tt;
  const Bytes data = Pattern(64 * 1024, 3);
};

TEST_F(TransferSignal, XmodemReceiveWhileBlocksKeepComing) {
  auto run = [&] {
    InstallTerminationHandlers();
    PeerSender peer{tt.line, tt.clock};
    peer.files = {{"", data}};
    peer.tamper = [](int index, Bytes&) { return SignalAt(index, 8); };
    TransferFile file;
    file.Create("IN.BIN", true);
    TransferCounters counters;
    ReceiveXmodem(tt.t, file, counters);
    std::_Exit(kRanToTheEnd);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(kTerminated), "");
  ExpectPartial("IN.BIN", data, 128);
}

TEST_F(TransferSignal, XmodemReceiveWhileTheSenderIsQuiet) {
  auto run = [&] {
    InstallTerminationHandlers();
    PeerSender peer{tt.line, tt.clock};
    peer.files = {{"", data}};
    std::int64_t quietSince = -1;
    peer.tamper = [&](int index, Bytes&) {
      if (index < 5) return true;
      if (quietSince < 0) quietSince = tt.clock.nowMs;
      return false;  // the sender falls silent
    };
    tt.line.beforeRead = [&] {
      if (quietSince >= 0 && tt.clock.nowMs > quietSince + 5000 && !TerminationRequested())
        std::raise(SIGTERM);
    };
    TransferFile file;
    file.Create("IN.BIN", true);
    TransferCounters counters;
    ReceiveXmodem(tt.t, file, counters);  // would end in a header time-out
    std::_Exit(kRanToTheEnd);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(kTerminated), "");
  ExpectPartial("IN.BIN", data, 128);
}

TEST_F(TransferSignal, YmodemBatchReceiveWhileBlocksKeepComing) {
  auto run = [&] {
    InstallTerminationHandlers();
    PeerSender peer{tt.line, tt.clock};
    peer.blockLength = 1024;
    peer.batch = true;
    peer.files = {{std::string("BIG.DAT\0", 8) + "65536", data}};
    peer.tamper = [](int index, Bytes&) { return SignalAt(index, 10); };
    TransferFile file;
    TransferCounters counters;
    ReceiveYmodem(tt.t, true, file, counters, ".");
    std::_Exit(kRanToTheEnd);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(kTerminated), "");
  ExpectPartial("BIG.DAT", data, 1024);
}

TEST_F(TransferSignal, YmodemSendWhileTheReceiverAnswers) {
  {
    std::ofstream out("OUT.DAT", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  auto run = [&] {
    InstallTerminationHandlers();
    PeerReceiver peer{tt.line};
    peer.answer = [](int index, const PeerReceiver::Packet&) -> std::optional<Bytes> {
      SignalAt(index, 10);
      return std::nullopt;
    };
    tt.line.Queue('C');
    TransferFile file;
    file.OpenForReading("OUT.DAT");
    SendYmodemSingle(tt.t, file, "OUT.DAT", 57600);
    std::_Exit(kRanToTheEnd);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(kTerminated), "");
}

// The other kinds of wait: for a key (menus, viewers, dialogues) and a
// pause.
TEST_F(TransferSignal, EveryOtherKindOfWaitEndsTheProgram) {
  struct Case {
    const char* what;
    std::function<void(TestTerminal&)> wait;
  };
  const Case cases[] = {
      {"key", [](TestTerminal& tt) { ReadKey(tt.t); }},
      {"pause", [](TestTerminal& tt) { Pause(tt.t, 60'000); }},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          InstallTerminationHandlers();
          tt.console.whenEmpty = [](FakeConsole&) {
            if (!TerminationRequested()) std::raise(SIGTERM);
          };
          tt.line.beforeRead = [] {
            if (!TerminationRequested()) std::raise(SIGTERM);
          };
          c.wait(tt);
          std::_Exit(kRanToTheEnd);
        },
        ::testing::ExitedWithCode(kTerminated), "")
        << c.what;
  }
}

}  // namespace
}  // namespace corvane::testing
