// A far end that never pauses: the transfers' waits still hear ESC within
// a few hundred bytes, and a wait with a deadline still ends at it when
// nothing of what it waits for comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "fakes/flood_source.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"
#include "transfer/peers.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/xmodem_receive.h"
#include "transfer/xmodem_send.h"
#include "transfer/ymodem_receive.h"

namespace corvane::testing {
namespace {

// Noise: none of the bytes a transfer waits for (SOH, STX, EOT, ACK, NAK,
// CAN, "C").
constexpr std::uint8_t kNoise = 'x';
constexpr std::size_t kTopUp = 4096;
// Past this much the flood stops, so that a wait that never looks at the
// keyboard or its deadline ends the test instead of hanging it.
constexpr std::size_t kEnough = 16u << 20;
// ESC typed after this much noise: a few seconds of the line.
constexpr std::size_t kEscapeAfter = 64u << 10;
// What may still come after ESC: the ring's worth already read and a
// little more.
constexpr std::size_t kHeardWithin = 16u << 10;

// Before every read the line holds kTopUp bytes of noise (once `start`
// says so). Time passes as on a line of 16,000 bytes a second.
struct Flood {
  TestTerminal* tt;
  bool typeEscape = true;
  std::function<bool()> start = [] { return true; };
  std::size_t sentAfterEscape = 0;
  bool typed = false;
  std::unique_ptr<FloodSource> source;

  std::size_t sent() const { return source ? source->fed() : 0; }

  void Install() {
    source = std::make_unique<FloodSource>(tt->line, std::string(1, static_cast<char>(kNoise)), kEnough, kTopUp);
    source->flowing = [this] { return start(); };
    source->afterTopUp = [this](std::size_t n) {
      tt->clock.Advance(static_cast<std::int64_t>(n / 16));
      if (typed) sentAfterEscape += n;
      if (typeEscape && !typed && sent() >= kEscapeAfter) {
        tt->console.Key(key::Esc);
        typed = true;
      }
    };
  }
};

struct TransferFlood : ::testing::Test {
  TransferFlood() {
    tt.OpenLine();
    SelectTransferArea(tt.t.screen);
    std::ofstream("OUT.BIN", std::ios::binary) << std::string(4096, 'd');
  }
  int ReceiveX() {
    TransferFile file;
    EXPECT_TRUE(file.Create("IN.BIN", true));
    return ReceiveXmodem(tt.t, file, counters);
  }
  int ReceiveY() {
    TransferFile file;
    return ReceiveYmodem(tt.t, true, file, counters, ".");
  }
  int SendX() {
    TransferFile file;
    EXPECT_TRUE(file.OpenForReading("OUT.BIN"));
    return SendXmodem(tt.t, file, 115200, counters);
  }
  // After the receiver's "C", the first block went out.
  bool BlockSent() const { return tt.line.sent.size() > 100; }

  TempDir dir;
  TestTerminal tt;
  Flood flood{&tt};
  TransferCounters counters;
};

TEST_F(TransferFlood, EscapeIsHeardWhileNoiseNeverPauses) {
  struct Case {
    const char* what;
    std::function<int(TransferFlood&)> run;
    bool afterTheFirstBlock;
  };
  const Case cases[] = {
      {"XMODEM receive: noise instead of blocks", &TransferFlood::ReceiveX, false},
      {"YMODEM batch receive: noise instead of the header", &TransferFlood::ReceiveY, false},
      {"XMODEM send: noise instead of the receiver's start", &TransferFlood::SendX, false},
      {"XMODEM send: noise instead of an answer to a block", &TransferFlood::SendX, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tt.line.incoming.clear();
    tt.line.sent.clear();
    tt.console.codes.clear();
    flood = Flood{&tt};
    if (c.afterTheFirstBlock) {
      tt.line.Queue('C');
      flood.start = [this] { return BlockSent(); };
    }
    flood.Install();
    EXPECT_EQ(c.run(*this), result::Cancelled);
    EXPECT_TRUE(flood.typed);
    EXPECT_LT(flood.sentAfterEscape, kHeardWithin);
  }
}

TEST_F(TransferFlood, AnAnswerThatNeverComesTimesOutWhileNoiseNeverPauses) {
  tt.line.Queue('C');
  flood.typeEscape = false;
  flood.start = [this] { return BlockSent(); };
  flood.Install();
  EXPECT_EQ(SendX(), result::HeaderTimeout);
  // Each of the sender's tries waited out its time: some seconds of
  // noise, not an endless stream.
  EXPECT_GT(tt.clock.nowMs, 20'000);
  EXPECT_LT(flood.sent(), kEnough);
}

}  // namespace
}  // namespace corvane::testing
