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

TEST_F(XmodemSendTest, EotAnsweredWithCanStillSucceeds) {
  receiver.answer = [](int, const PeerReceiver::Packet& p) -> std::optional<Bytes> {
    if (p.first == kEot) return Bytes{kCan};
    return std::nullopt;
  };
  EXPECT_EQ(Send(Pattern(100)), result::Success);
  EXPECT_EQ(Eots(), 1);
  EXPECT_NE(tt.Row(kTransferTop + 7).find("EOT cancelled."), std::string::npos);
}

TEST_F(XmodemSendTest, EotIsSentAtMostFourTimes) {
  receiver.answer = [](int, const PeerReceiver::Packet& p) -> std::optional<Bytes> {
    if (p.first == kEot) return Bytes{};
    return std::nullopt;
  };
  EXPECT_EQ(Send(Pattern(100)), result::Success);
  EXPECT_EQ(Eots(), 4);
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
