// XMODEM sends against a receiver that answers each block and then empties
// its input, as lrzsz's rx and rb do: a block it already stored is answered
// with ACK once more, and any block out of turn ends the transfer. A send
// that repeats a block whose answer was only late must not take the
// repeat's answer for the next block's.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "support/temp_dir.h"
#include "support/test_terminal.h"
#include "transfer/peers.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/xmodem_send.h"

namespace corvane::testing {
namespace {

constexpr std::uint8_t kSoh = 1, kEot = 4, kAck = 6;
constexpr std::size_t kPacket = 3 + 128 + 2;  // SOH, number, complement, data, CRC

// Virtual time that wakes a wait when the receiver has something to do,
// as a real wait wakes when the answer comes.
class EventClock : public VirtualClock {
 public:
  void Wait(std::span<const WaitSource> sources, int timeoutMs) override {
    if (nextEvent) {
      const std::int64_t until = nextEvent() - nowMs;
      if (until >= 1 && until < timeoutMs) timeoutMs = static_cast<int>(until);
    }
    VirtualClock::Wait(sources, timeoutMs);
  }
  std::function<std::int64_t()> nextEvent;
};

// The receiver, in virtual time. Every byte written reaches it at once;
// its answer to a packet leaves workMs after the packet is whole (or after
// its previous answer, if later), empties its input of everything that had
// come by then, and reaches the sender transitMs later.
class PurgingReceiver {
 public:
  PurgingReceiver(LoopLine& line, EventClock& clock) : line_(line), clock_(clock) {
    clock_.nextEvent = [this] {
      std::int64_t next = INT64_MAX;
      if (answerAt_) next = *answerAt_;
      if (!out_.empty()) next = std::min(next, out_.front().at);
      return next;
    };
    line_.onWrite = [this](std::string_view chunk) {
      for (char c : chunk) in_.push_back({clock_.NowMs(), static_cast<std::uint8_t>(c)});
      Step();
    };
    line_.beforeRead = [this] { Step(); };
  }

  // Per packet (block number, 0 for EOT; copy 0 for the first of it).
  std::function<int(int number, int copy)> workMs = [](int, int) { return 0; };
  std::function<int(int number, int copy)> transitMs = [](int, int) { return 0; };

  Bytes stored;
  bool syncError = false;
  bool ended = false;
  int repeats = 0;

 private:
  struct Timed {
    std::int64_t at;
    std::uint8_t byte;
  };

  void Step() {
    const std::int64_t now = clock_.NowMs();
    for (bool moved = true; moved;) {
      moved = false;
      if (answerAt_ && *answerAt_ <= now) {
        out_.push_back({*answerAt_ + transit_, kAck});
        lastAnswer_ = *answerAt_;
        while (!in_.empty() && in_.front().at <= *answerAt_) in_.pop_front();
        answerAt_.reset();
        moved = true;
      }
      if (!answerAt_ && !syncError && !ended && TakePacket()) moved = true;
    }
    while (!out_.empty() && out_.front().at <= now) {
      line_.Queue(out_.front().byte);
      out_.pop_front();
    }
  }

  // Takes a whole packet from the input and schedules its answer.
  bool TakePacket() {
    while (!in_.empty() && in_.front().byte != kSoh && in_.front().byte != kEot) in_.pop_front();
    if (in_.empty()) return false;
    int number = 0;
    std::size_t length = 1;
    if (in_.front().byte == kSoh) {
      if (in_.size() < kPacket) return false;
      length = kPacket;
      number = in_[1].byte;
    }
    const std::int64_t whole = in_[length - 1].at;
    int copy = 0;
    if (number == 0) {
      ended = true;
    } else if (number == expected_) {
      for (std::size_t i = 3; i < 3 + 128; ++i) stored.push_back(in_[i].byte);
      expected_ = (expected_ + 1) & 0xFF;
    } else if (number == ((expected_ + 255) & 0xFF)) {
      copy = 1;
      ++repeats;
    } else {
      syncError = true;
      return false;
    }
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(length));
    answerAt_ = std::max(whole, lastAnswer_) + workMs(number, copy);
    transit_ = transitMs(number, copy);
    return true;
  }

  LoopLine& line_;
  EventClock& clock_;
  std::deque<Timed> in_;
  std::deque<Timed> out_;
  std::optional<std::int64_t> answerAt_;
  std::int64_t transit_ = 0;
  std::int64_t lastAnswer_ = 0;
  int expected_ = 1;
};

struct LateCase {
  const char* label;
  int firstTransitMs;  // the first answer's way back, on a busy line
  int repeatWorkMs;    // how long the busy receiver takes over the repeat
};

class PurgingReceiverTest : public ::testing::TestWithParam<LateCase> {
 protected:
  PurgingReceiverTest() {
    tt.t.host.clock = &clock;
    tt.OpenLine();
    SelectTransferArea(tt.t.screen);
  }
  TempDir dir;
  TestTerminal tt;
  EventClock clock;
  PurgingReceiver receiver{tt.line, clock};
  TransferCounters counters;
};

// Block 20's answer is slow to come back, so it is sent again; the
// receiver had already stored it, answers the repeat with a second ACK,
// and empties its input after that answer too. The next block must not go
// out before that second answer has come and gone.
TEST_P(PurgingReceiverTest, ALateAnswerNeverShiftsTheBlocks) {
  const LateCase& c = GetParam();
  receiver.transitMs = [&](int number, int copy) { return number == 20 && copy == 0 ? c.firstTransitMs : 0; };
  receiver.workMs = [&](int number, int copy) { return number == 20 && copy == 1 ? c.repeatWorkMs : 0; };
  const Bytes data = Pattern(128 * 40);
  dir.Write("OUT.BIN", std::string(data.begin(), data.end()));
  TransferFile file;
  ASSERT_TRUE(file.OpenForReading("OUT.BIN"));
  tt.line.Queue(static_cast<std::uint8_t>('C'));
  const int code = SendXmodem(tt.t, file, 2400, counters);
  EXPECT_FALSE(receiver.syncError) << "a block went out before the one the receiver waited for";
  EXPECT_EQ(code, result::Success);
  EXPECT_TRUE(receiver.ended);
  Bytes want = data;
  want.resize(128 * 41, 26);
  EXPECT_EQ(receiver.stored, want);
  EXPECT_GE(receiver.repeats, 1) << "the late block was never sent again";
}

INSTANTIATE_TEST_SUITE_P(Cases, PurgingReceiverTest,
                         ::testing::Values(LateCase{"AnswerInFlight", 100, 1},
                                           LateCase{"BusyWithTheRepeat", 100, 120},
                                           LateCase{"VeryBusyWithTheRepeat", 300, 200}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace corvane::testing
