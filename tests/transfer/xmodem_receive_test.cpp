// XMODEM receive against a scripted sender in virtual time.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/temp_dir.h"
#include "support/test_terminal.h"
#include "transfer/peers.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/xmodem_receive.h"

namespace corvane::testing {
namespace {

// Byte values of CAN and NAK as the receiver writes them to the line; the tests count them in, or
// compare them with, the peer's received text.
constexpr std::uint8_t kCan = 24, kNak = 21;

// Reads every byte of the file in binary mode, so no newline translation can change what the
// receiver wrote.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Rounds the length up to a whole number of blocks and fills the gap with 26 (Ctrl-Z). For
// example, 300 bytes with block 128 gives (300 + 127) / 128 = 3 blocks, so 384 bytes, 84 of them
// padding. A length of 256 is already whole and gains nothing.
Bytes Padded(Bytes data, std::size_t block) {
  std::size_t n = (data.size() + block - 1) / block * block;
  data.resize(n, 26);
  return data;
}

// The cast to char lets byte values above 127 match even where char is signed.
int CountOf(const std::string& s, std::uint8_t b) {
  return static_cast<int>(std::count(s.begin(), s.end(), static_cast<char>(b)));
}

// Declaration order matters: peer is built from tt's line and clock, so tt must be constructed
// before it. The constructor opens the test line and selects the screen's transfer area, so the
// status rows checked below are drawn there.
class XmodemReceiveTest : public ::testing::Test {
 protected:
  XmodemReceiveTest() {
    tt.OpenLine();
    SelectTransferArea(tt.t.screen);
  }
  // Creates IN.BIN, runs the receive into it with the shared counters, and closes the file before
  // any test reads IN.BIN back.
  int Receive() {
    TransferFile file;
    EXPECT_TRUE(file.Create("IN.BIN", true));
    int code = ReceiveXmodem(tt.t, file, counters);
    file.Close();
    return code;
  }
  TempDir dir;
  TestTerminal tt;
  PeerSender peer{tt.line, tt.clock};
  TransferCounters counters;
};

// Plain XMODEM carries no file size, so the padding of the last block stays in the file.
TEST_F(XmodemReceiveTest, CrcTransferKeepsEveryDataByteAndThePadding) {
  Bytes data = Pattern(300);
  peer.files = {{"", data}};
  EXPECT_EQ(Receive(), result::Success);
  EXPECT_TRUE(peer.crc);
  EXPECT_EQ(ReadAll("IN.BIN"), Padded(data, 128));
  // Three blocks of 128 bytes: 3 * 128 = 384.
  EXPECT_EQ(counters.bytes, 384u);
  EXPECT_EQ(counters.errors, 0);
  // The end is said twice: NAK to the first EOT, ACK to the second.
  EXPECT_EQ(peer.eotsSent, 2);
  EXPECT_NE(tt.Row(kTransferTop + 7).find("EOT confirmed."), std::string::npos);
  EXPECT_NE(tt.Row(kTransferTop + 2).find("Download Protocol: CRC Xmodem."), std::string::npos);
}

// The sender answers only NAK, so the receiver sends three C requests, then falls back to NAK and
// the checksum form.
TEST_F(XmodemReceiveTest, ASenderDeafToCrcGetsNakAfterThreeRequests) {
  Bytes data = Pattern(200);
  peer.files = {{"", data}};
  peer.ignoreCrcRequest = true;
  EXPECT_EQ(Receive(), result::Success);
  ASSERT_GE(peer.requestTimes.size(), 4u);
  EXPECT_EQ(peer.received.substr(0, 4), std::string("CCC") + static_cast<char>(kNak));
  // The fourth request is the first NAK. It comes after three unanswered C requests, and the 13 to
  // 16 second bounds bracket those waits in virtual time.
  std::int64_t firstNak = peer.requestTimes[3];
  EXPECT_GE(firstNak, 13000);
  EXPECT_LE(firstNak, 16000);
  EXPECT_FALSE(peer.crc);
  EXPECT_EQ(ReadAll("IN.BIN"), Padded(data, 128));
  EXPECT_NE(tt.Row(kTransferTop + 2).find("Cksum Xmodem."), std::string::npos);
}

TEST_F(XmodemReceiveTest, ARepeatedBlockIsAckedAndWrittenOnce) {
  Bytes data = Pattern(256);
  peer.files = {{"", data}};
  // The first block goes out twice, as after a lost ACK.
  peer.acksToLose = 1;
  // Doubling the first packet puts the same block number on the line twice. The receiver must ACK
  // the copy without writing its data again, so the file equals the 256 input bytes exactly.
  peer.tamper = [&](int index, Bytes& packet) {
    if (index == 0) {
      Bytes twice = packet;
      packet.insert(packet.end(), twice.begin(), twice.end());
    }
    return true;
  };
  EXPECT_EQ(Receive(), result::Success);
  EXPECT_EQ(ReadAll("IN.BIN"), data);
  EXPECT_EQ(counters.errors, 0);
}

TEST_F(XmodemReceiveTest, ADamagedBlockIsRefusedAndSentAgain) {
  Bytes data = Pattern(256);
  peer.files = {{"", data}};
  peer.tamper = [](int index, Bytes& packet) {
    // Flipping one bit at offset 40 of the second packet spoils its check. The receiver refuses it
    // once, which counts one error, and the resend completes the file.
    if (index == 1) packet[40] ^= 0x10;
    return true;
  };
  EXPECT_EQ(Receive(), result::Success);
  EXPECT_EQ(ReadAll("IN.BIN"), data);
  EXPECT_EQ(counters.errors, 1);
}

TEST_F(XmodemReceiveTest, SilenceAtTheStartEndsWithInitializationTimeout) {
  // With no scripted peer nothing answers. The exact traffic is three C requests, eight NAK
  // requests, and four CAN bytes to give up.
  tt.line.onWrite = nullptr;  // nobody there
  EXPECT_EQ(Receive(), result::InitTimeout);
  std::string sent = tt.line.TakeSent();
  EXPECT_EQ(sent, std::string("CCC") + std::string(8, static_cast<char>(kNak)) +
                      std::string(4, static_cast<char>(kCan)));
}

TEST_F(XmodemReceiveTest, ThreeHeaderTimeoutsInARowEndIt) {
  // The sender starts, then falls silent after its first block.
  peer.files = {{"", Pattern(1000)}};
  // Returning false withholds the packet, so only the first block is ever sent and every later
  // wait ends in silence.
  peer.tamper = [](int index, Bytes&) { return index == 0; };
  EXPECT_EQ(Receive(), result::HeaderTimeout);
  EXPECT_EQ(counters.errors, 3);
  EXPECT_EQ(counters.consecutive, 12);
  // The last four bytes the receiver sent must be CAN.
  std::string tail = peer.received.substr(peer.received.size() - 4);
  EXPECT_EQ(tail, std::string(4, static_cast<char>(kCan)));
  // About a minute of silence: three waits of 21 to 22 seconds.
  EXPECT_GE(tt.clock.nowMs, 63000);
  EXPECT_LE(tt.clock.nowMs, 70000);
}

TEST_F(XmodemReceiveTest, MoreThanTenShortBlocksInARowEndIt) {
  peer.files = {{"", Pattern(1000)}};
  peer.tamper = [](int, Bytes& packet) {
    // Cutting every packet to 60 bytes leaves each block incomplete. The eleventh short block in a
    // row is one more than the limit of ten, so counters.errors reads 11.
    packet.resize(60);  // every block breaks off
    return true;
  };
  EXPECT_EQ(Receive(), result::ShortBlocks);
  EXPECT_EQ(counters.errors, 11);
}

TEST_F(XmodemReceiveTest, MoreThanTenBadBlocksInARowEndIt) {
  peer.files = {{"", Pattern(1000)}};
  peer.tamper = [](int, Bytes& packet) {
    // Every block arrives damaged, so none is written and IN.BIN stays empty.
    packet[10] ^= 1;
    return true;
  };
  EXPECT_EQ(Receive(), result::NakedBlocks);
  EXPECT_EQ(counters.errors, 11);
  EXPECT_EQ(ReadAll("IN.BIN").size(), 0u);
}

TEST_F(XmodemReceiveTest, ALoneEotInsideADamagedBlockDoesNotEndTheFile) {
  // Block 2 loses its SOH and carries an EOT byte in its data: the rest of
  // the block follows, and the sender then sends block 2 whole.
  Bytes data(512, 0x55);
  // Block 2 covers bytes 128 to 255, so the EOT byte sits at offset 72 of its data.
  data[200] = 4;
  peer.files = {{"", data}};
  peer.tamper = [](int index, Bytes& packet) {
    // Overwriting the first byte of the second packet removes its SOH, so its data, including the
    // EOT byte, reaches the receiver as loose bytes.
    if (index == 1) packet[0] = 0x41;
    return true;
  };
  EXPECT_EQ(Receive(), result::Success);
  EXPECT_EQ(ReadAll("IN.BIN"), data);
}

TEST_F(XmodemReceiveTest, TheSenderCancellingEndsIt) {
  peer.files = {{"", Pattern(1000)}};
  peer.tamper = [](int index, Bytes& packet) {
    // The second packet is replaced by two CAN bytes, the sender's cancel.
    if (index == 1) packet = Bytes{kCan, kCan};
    return true;
  };
  EXPECT_EQ(Receive(), result::Cancelled);
}

TEST_F(XmodemReceiveTest, EscapeEndsItWithoutSendingAnything) {
  peer.files = {{"", Pattern(1000)}};
  peer.tamper = [&](int index, Bytes&) {
    // Escape is pressed while the second packet is being sent. The first block has already been
    // written, and no CAN goes out on the line.
    if (index == 1) tt.console.Key(key::Esc);
    return true;
  };
  EXPECT_EQ(Receive(), result::Cancelled);
  EXPECT_EQ(CountOf(peer.received, kCan), 0);
  // What arrived before stays in the file.
  EXPECT_EQ(ReadAll("IN.BIN").size(), 128u);
}

TEST_F(XmodemReceiveTest, ADroppedCallEndsTheWaitsAtOnce) {
  peer.files = {{"", Pattern(1000)}};
  peer.tamper = [&](int index, Bytes&) {
    // The carrier is dropped while only block 1 has been sent. The receiver must end its waits at
    // once instead of sitting through three silent timeouts.
    if (index == 1) tt.line.carrier = false;  // the call drops after block 1
    return index == 0;
  };
  EXPECT_EQ(Receive(), result::HeaderTimeout);
  EXPECT_LT(tt.clock.nowMs, 5000);  // no minute of waiting for nothing
  EXPECT_EQ(ReadAll("IN.BIN").size(), 128u);
}

TEST_F(XmodemReceiveTest, ALineWithoutCarrierFromTheStartIsNotWatched) {
  // A carrier that is absent from the start is not treated as a dropped call, so the transfer runs
  // to success.
  tt.line.carrier = false;  // a cable that does not carry it
  Bytes data = Pattern(300);
  peer.files = {{"", data}};
  EXPECT_EQ(Receive(), result::Success);
  EXPECT_EQ(ReadAll("IN.BIN"), Padded(data, 128));
}

}  // namespace
}  // namespace corvane::testing
