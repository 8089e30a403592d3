// XMODEM send against a scripted receiver in virtual time.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/test_terminal.h"
#include "transfer/peers.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/xmodem_send.h"

namespace corvane::testing {
namespace {

constexpr std::uint8_t kEot = 4, kAck = 6, kNak = 21, kCan = 24;

class XmodemSendTest : public ::testing::Test {
 protected:
  XmodemSendTest() {
    tt.OpenLine();
    SelectTransferArea(tt.t.screen);
  }
  int Send(const Bytes& data, char start = 'C') {
    dir.Write("OUT.BIN", std::string(data.begin(), data.end()));
    TransferFile file;
    EXPECT_TRUE(file.OpenForReading("OUT.BIN"));
    tt.line.Queue(static_cast<std::uint8_t>(start));
    receiver.crc = start == 'C';
    return SendXmodem(tt.t, file, 2400, counters);
  }
  std::vector<PeerReceiver::Packet> DataPackets() const {
    std::vector<PeerReceiver::Packet> out;
    for (const auto& p : receiver.packets)
      if (p.first != kEot) out.push_back(p);
    return out;
  }
  int Eots() const {
    return static_cast<int>(receiver.packets.size() - DataPackets().size());
  }
  TempDir dir;
  TestTerminal tt;
  PeerReceiver receiver{tt.line};
  TransferCounters counters;
};

TEST_F(XmodemSendTest, ThreeHundredBytesGoInThreeBlocksThenEot) {
  Bytes data = Pattern(300);
  EXPECT_EQ(Send(data), result::Success);
  auto blocks = DataPackets();
  ASSERT_EQ(blocks.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(blocks[i].number, i + 1);
    EXPECT_TRUE(blocks[i].checkRight);
    EXPECT_EQ(blocks[i].data.size(), 128u);
  }
  Bytes want = data;
  want.resize(384, 26);  // 44 bytes and 84 Ctrl-Z in the last block
  EXPECT_EQ(receiver.Data(), want);
  EXPECT_EQ(Eots(), 1);
  // The whole blocks of the file: 300 / 128.
  EXPECT_EQ(tt.Row(kTransferTop + 4).substr(kTransferLeft - 1 + 12, 4), " / 2");
  EXPECT_NE(tt.Row(kTransferTop + 7).find("EOT confirmed."), std::string::npos);
}

TEST_F(XmodemSendTest, AWholeNumberOfBlocksIsFollowedByABlockOfCtrlZ) {
  Bytes data = Pattern(256);
  EXPECT_EQ(Send(data), result::Success);
  auto blocks = DataPackets();
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[2].data, Bytes(128, 26));
}

TEST_F(XmodemSendTest, NakChoosesChecksumMode) {
  Bytes data = Pattern(130);
  EXPECT_EQ(Send(data, static_cast<char>(kNak)), result::Success);
  EXPECT_TRUE(DataPackets()[0].checkRight);
  EXPECT_NE(tt.Row(kTransferTop + 2).find("Cksum Xmodem."), std::string::npos);
}

TEST_F(XmodemSendTest, EotAnsweredWithNakIsSentAgain) {
  receiver.answer = [](int, const PeerReceiver::Packet& p) -> std::optional<Bytes> {
    static bool first = true;
    if (p.first == kEot && first) {
      first = false;
      return Bytes{kNak};
    }
    return std::nullopt;
  };
  EXPECT_EQ(Send(Pattern(100)), result::Success);
  EXPECT_EQ(Eots(), 2);
}

// Only an acknowledged EOT is a successful send: the receiver may not have
// closed the file.
TEST_F(XmodemSendTest, EotAnsweredWithCanIsACancelledSend) {
  receiver.answer = [](int, const PeerReceiver::Packet& p) -> std::optional<Bytes> {
    if (p.first == kEot) return Bytes{kCan};
    return std::nullopt;
  };
  EXPECT_EQ(Send(Pattern(100)), result::Cancelled);
  EXPECT_EQ(Eots(), 1);
  EXPECT_NE(tt.Row(kTransferTop + 7).find("EOT cancelled."), std::string::npos);
}

TEST_F(XmodemSendTest, EotNeverAnsweredIsSentFourTimesAndFails) {
  receiver.answer = [](int, const PeerReceiver::Packet& p) -> std::optional<Bytes> {
    if (p.first == kEot) return Bytes{};
    return std::nullopt;
  };
  EXPECT_EQ(Send(Pattern(100)), result::HeaderTimeout);
  EXPECT_EQ(Eots(), 4);
}

// A receiver that empties its input right after each answer (lrzsz's rx
// does) loses what reached it before: every EOT, the first one and the one
// after a NAK, waits for the line to fall quiet after the last answer.
TEST_F(XmodemSendTest, EachEotFollowsAQuietMoment) {
  std::vector<std::int64_t> eotTimes, answerTimes;
  receiver.answer = [&](int, const PeerReceiver::Packet& p) -> std::optional<Bytes> {
    std::int64_t now = tt.clock.NowMs();
    if (p.first == kEot) eotTimes.push_back(now);
    answerTimes.push_back(now);
    if (p.first == kEot && eotTimes.size() == 1) return Bytes{kNak};
    return std::nullopt;
  };
  EXPECT_EQ(Send(Pattern(300)), result::Success);
  ASSERT_EQ(eotTimes.size(), 2u);
  ASSERT_GE(answerTimes.size(), 5u);  // three blocks, two EOTs
  // Each EOT came at least 20 ms after the answer before it.
  EXPECT_GE(eotTimes[0] - answerTimes[2], 20);
  EXPECT_GE(eotTimes[1] - eotTimes[0], 20);
  EXPECT_NE(tt.Row(kTransferTop + 7).find("EOT confirmed."), std::string::npos);
}

// A receiver that threw a block away (it arrived before the receiver had
// emptied its input) gets it again within milliseconds, once the sender
// knows how fast it answers, instead of after seconds of silence.
TEST_F(XmodemSendTest, ABlockSweptAwayIsSentAgainEarly) {
  Bytes data = Pattern(128 * 40);
  std::vector<std::int64_t> times;
  receiver.answer = [&](int index, const PeerReceiver::Packet& p) -> std::optional<Bytes> {
    times.push_back(tt.clock.NowMs());
    if (p.first != kEot && (index == 10 || index == 25)) return Bytes{};  // lost
    return std::nullopt;
  };
  std::int64_t start = tt.clock.NowMs();
  EXPECT_EQ(Send(data), result::Success);
  Bytes want = data;
  want.resize(128 * 41, 26);
  EXPECT_EQ(receiver.Data(), want);
  EXPECT_EQ(DataPackets().size(), 43u);  // 41 blocks, two of them twice
  EXPECT_EQ(counters.errors, 2);
  // The lost blocks cost milliseconds; the end costs its quiet moment.
  EXPECT_LT(times.at(11) - times.at(10), 100);
  EXPECT_LT(tt.clock.NowMs() - start, 1000);
}

TEST_F(XmodemSendTest, NakedBlocksAreSentAgainUpToTheLimit) {
  receiver.answer = [](int, const PeerReceiver::Packet&) -> std::optional<Bytes> {
    return Bytes{kNak};
  };
  EXPECT_EQ(Send(Pattern(300)), result::NakedBlocks);
  EXPECT_EQ(DataPackets().size(), 11u);  // the first and ten repeats
  EXPECT_EQ(counters.errors, 11);
}

TEST_F(XmodemSendTest, SilenceCountsTwiceAndEndsWithAckTimeout) {
  receiver.answer = [](int, const PeerReceiver::Packet&) -> std::optional<Bytes> {
    return Bytes{};
  };
  EXPECT_EQ(Send(Pattern(300)), result::HeaderTimeout);
  // Five silences count ten retries; the sixth passes the limit.
  EXPECT_EQ(DataPackets().size(), 6u);
  EXPECT_EQ(counters.errors, 11);
}

TEST_F(XmodemSendTest, TwoCanInARowCancelButOneDoesNot) {
  receiver.answer = [](int index, const PeerReceiver::Packet&) -> std::optional<Bytes> {
    if (index == 0) return Bytes{kCan, 'x', kCan, kAck};  // broken pair: ignored
    if (index == 1) return Bytes{kCan, kCan};
    return std::nullopt;
  };
  EXPECT_EQ(Send(Pattern(1000)), result::Cancelled);
  EXPECT_EQ(DataPackets().size(), 2u);
}

TEST_F(XmodemSendTest, NoReceiverEndsWithInitializationTimeout) {
  dir.Write("OUT.BIN", "hello");
  TransferFile file;
  ASSERT_TRUE(file.OpenForReading("OUT.BIN"));
  EXPECT_EQ(SendXmodem(tt.t, file, 2400, counters), result::InitTimeout);
  EXPECT_TRUE(receiver.packets.empty());
}

}  // namespace
}  // namespace corvane::testing
