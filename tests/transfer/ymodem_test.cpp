// YMODEM both ways against scripted peers in virtual time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"
#include "support/test_terminal.h"
#include "transfer/file_search.h"
#include "transfer/peers.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/ymodem_receive.h"
#include "transfer/ymodem_send.h"

namespace corvane::testing {
namespace {

// Byte values of EOT, ACK, NAK and CAN on the wire.
constexpr std::uint8_t kEot = 4, kAck = 6, kNak = 21, kCan = 24;

Bytes ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Builds a YMODEM header payload: the name, one NUL, then the remaining text. For example,
// Header("beta", "10") gives the bytes "beta", NUL, "10".
std::string Header(std::string_view name, std::string_view rest) {
  return std::string(name) + '\0' + std::string(rest);
}

// The scripted sender uses 1024-byte blocks. ReceiveBatch turns on its batch mode and receives
// into ".", the directory the tests then read from.
class YmodemReceiveTest : public ::testing::Test {
 protected:
  YmodemReceiveTest() {
    tt.OpenLine();
    SelectTransferArea(tt.t.screen);
    peer.blockLength = 1024;
  }
  int ReceiveBatch() {
    peer.batch = true;
    return ReceiveYmodem(tt.t, true, file, counters, ".");
  }
  TempDir dir;
  TestTerminal tt;
  PeerSender peer{tt.line, tt.clock};
  TransferFile file;
  TransferCounters counters;
};

// 1500 bytes travel in two 1024-byte blocks, 2048 bytes on the wire, and the file is cut back to
// the declared 1500. The 10-byte file is cut from 1024 to 10 in the same way.
TEST_F(YmodemReceiveTest, ABatchOfTwoFilesIsCutToTheDeclaredSizes) {
  Bytes a = Pattern(1500, 1), b = Pattern(10, 2);
  peer.files = {{Header("ALPHA.DAT", "1500 123 644"), a}, {Header("beta", "10"), b}};
  EXPECT_EQ(ReceiveBatch(), result::BatchEnd);
  EXPECT_EQ(ReadAll("ALPHA.DAT"), a);
  EXPECT_EQ(ReadAll("beta"), b);
  EXPECT_TRUE(peer.finished);
  // Both sizes were met, so each first EOT was taken at once.
  EXPECT_EQ(peer.eotsSent, 2);
}

TEST_F(YmodemReceiveTest, AHeaderWithoutSizeKeepsThePadding) {
  Bytes a = Pattern(100);
  // The header has an empty size field, so the single 1024-byte block is kept whole, padding
  // included.
  peer.files = {{Header("NOSIZE", ""), a}};
  EXPECT_EQ(ReceiveBatch(), result::BatchEnd);
  Bytes want = a;
  want.resize(1024, 26);
  EXPECT_EQ(ReadAll("NOSIZE"), want);
}

TEST_F(YmodemReceiveTest, ASizeOfZeroGivesAnEmptyFile) {
  // A declared size of 0 must still create the file, with no bytes in it.
  peer.files = {{Header("EMPTY", "0"), Bytes{}}};
  EXPECT_EQ(ReceiveBatch(), result::BatchEnd);
  EXPECT_TRUE(std::filesystem::exists("EMPTY"));
  EXPECT_EQ(std::filesystem::file_size("EMPTY"), 0u);
}

TEST_F(YmodemReceiveTest, ShortAndLongBlocksMayBeMixed) {
  Bytes a = Pattern(2048 + 128);
  peer.files = {{Header("MIX", std::to_string(a.size())), a}};
  // The third block goes as a 128-byte block (the sender's choice near the end).
  peer.tamper = [&](int, Bytes& packet) {
    // Only the third long block has the block number 3 in packet[1]. It is replaced by a 128-byte
    // block holding the last 128 bytes, so 1024 + 1024 + 128 = 2176 bytes, the declared size.
    if (packet.size() > 1000 && packet[1] == 3) {
      Bytes data(a.begin() + 2048, a.end());
      packet = WireBlock(3, data, true);
    }
    return true;
  };
  EXPECT_EQ(ReceiveBatch(), result::BatchEnd);
  EXPECT_EQ(ReadAll("MIX"), a);
}

TEST_F(YmodemReceiveTest, ChecksumModeWorksWithLongBlocks) {
  Bytes a = Pattern(3000);
  peer.files = {{Header("CK", "3000"), a}};
  // The sender ignores C, so the receiver falls back to the one-byte checksum, and 1024-byte
  // blocks must still be accepted.
  peer.ignoreCrcRequest = true;
  EXPECT_EQ(ReceiveBatch(), result::BatchEnd);
  EXPECT_EQ(ReadAll("CK"), a);
}

TEST_F(YmodemReceiveTest, NamesWithDirectoriesLandHereAndBadNamesAreRefused) {
  Bytes a = Pattern(50);
  // Directory parts are dropped from the name, so the file lands as escape.txt here and nothing
  // appears beside the temporary directory.
  peer.files = {{Header("../../escape.txt", "50"), a}};
  EXPECT_EQ(ReceiveBatch(), result::BatchEnd);
  EXPECT_EQ(ReadAll("escape.txt"), a);
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.txt"));
}

TEST_F(YmodemReceiveTest, ADotDotNameEndsWithInvalidBatchFileName) {
  // A name ending in ".." is refused, and the receiver sends four CAN to end the batch.
  peer.files = {{Header("sub/..", "5"), Pattern(5)}};
  EXPECT_EQ(ReceiveBatch(), result::InvalidName);
  std::string tail = peer.received.substr(peer.received.size() - 4);
  EXPECT_EQ(tail, std::string(4, static_cast<char>(kCan)));
}

TEST_F(YmodemReceiveTest, ASymbolicLinkIsNotFollowed) {
  dir.Write("target", "keep me");
  // LINK points at target. Receiving into LINK is refused, so target keeps its contents.
  std::filesystem::create_symlink(dir.path() / "target", "LINK");
  peer.files = {{Header("LINK", "5"), Pattern(5)}};
  EXPECT_EQ(ReceiveBatch(), result::InvalidName);
  EXPECT_EQ(dir.Read("target"), "keep me");
}

TEST_F(YmodemReceiveTest, AnExistingFileIsKeptAndTheNewOneRenamed) {
  dir.Write("OLD", "old contents");
  Bytes a = Pattern(20);
  peer.files = {{Header("OLD", "20"), a}};
  // Without replaceExisting, the arriving file takes the name OLD.1 and the result reports the
  // rename.
  EXPECT_EQ(ReceiveBatch(), result::Renamed);
  EXPECT_EQ(dir.Read("OLD"), "old contents");
  EXPECT_EQ(ReadAll("OLD.1"), a);
}

TEST_F(YmodemReceiveTest, AnExistingFileIsReplacedOnlyAfterAGoodHeader) {
  tt.t.transfer.replaceExisting = true;
  dir.Write("OLD", "old contents");
  Bytes a = Pattern(20);
  peer.files = {{Header("OLD", "20"), a}};
  peer.tamper = [&](int index, Bytes& packet) {
    if (index == 0) {
      // Flipping byte 5 spoils the first header. The check inside the tamper runs before that
      // header is sent, and the test then expects OLD to be replaced once the good header arrives.
      packet[5] ^= 1;  // the first header arrives damaged
      EXPECT_EQ(dir.Read("OLD"), "old contents");
    }
    return true;
  };
  EXPECT_EQ(ReceiveBatch(), result::BatchEnd);
  EXPECT_EQ(ReadAll("OLD"), a);
}

TEST_F(YmodemReceiveTest, AFileShorterThanDeclaredIsAFailureAndKeepsItsData) {
  Bytes sent = Pattern(1024);
  // Only 1024 of the declared 5000 bytes are sent. The result is Incomplete, which
  // TransferSucceeded rejects, and the received bytes stay on disk.
  peer.files = {{Header("SHORT", "5000"), sent}};
  int code = ReceiveBatch();
  EXPECT_EQ(code, result::Incomplete);
  EXPECT_FALSE(TransferSucceeded(code));
  EXPECT_EQ(ReadAll("SHORT"), sent);
}

TEST_F(YmodemReceiveTest, AHeaderWithoutNulUsesTheWholeBlockAsName) {
  // 128 characters with no NUL fill the whole short header block, so the entire block becomes the
  // name.
  std::string name(128, 'N');
  peer.files = {{name, Pattern(10)}};
  EXPECT_EQ(ReceiveBatch(), result::BatchEnd);
  EXPECT_TRUE(std::filesystem::exists(name));
}

TEST_F(YmodemReceiveTest, SizeFieldWithJunkMeansNoSize) {
  Bytes a = Pattern(10);
  // "1x0" is not a clean number, so the size is ignored and the padded 1024-byte block is kept.
  peer.files = {{Header("JUNK", "1x0"), a}};
  EXPECT_EQ(ReceiveBatch(), result::BatchEnd);
  EXPECT_EQ(ReadAll("JUNK").size(), 1024u);
}

TEST_F(YmodemReceiveTest, HeaderTimeoutsCountTwo) {
  peer.files = {{Header("X", "5000"), Pattern(5000)}};
  // Only the header and block 1 are sent, then silence. The test expects 5 errors and a
  // consecutive count of 10, two per timeout.
  peer.tamper = [](int index, Bytes&) { return index < 2; };  // header, block 1
  EXPECT_EQ(ReceiveBatch(), result::HeaderTimeout);
  EXPECT_EQ(counters.errors, 5);
  EXPECT_EQ(counters.consecutive, 10);
  EXPECT_NE(tt.Row(kTransferTop + 7).find("no SOH"), std::string::npos);
}

TEST_F(YmodemReceiveTest, SingleFileModeWritesIntoTheGivenFile) {
  Bytes a = Pattern(1100);
  peer.files = {{"", a}};
  ASSERT_TRUE(file.Create("ONE", true));
  // Single-file mode writes into the already-created file and has no size to cut by, so 1100 bytes
  // come back padded to 2048.
  EXPECT_EQ(ReceiveYmodem(tt.t, false, file, counters), result::Success);
  Bytes want = a;
  want.resize(2048, 26);
  EXPECT_EQ(ReadAll("ONE"), want);
}

TEST_F(YmodemReceiveTest, SingleFileModeNeedsTheEndSaidTwice) {
  // Block 1 loses its STX and carries an EOT byte: without a size only a
  // second EOT ends the file.
  Bytes a(2048, 0x33);
  a[500] = kEot;
  peer.files = {{"", a}};
  peer.tamper = [](int index, Bytes& packet) {
    // Replacing the first packet's STX with 'z' sends its data as loose bytes, including the EOT
    // byte at index 500. Only a second EOT from the sender may end the file.
    if (index == 0) packet[0] = 'z';
    return true;
  };
  ASSERT_TRUE(file.Create("TWICE", true));
  EXPECT_EQ(ReceiveYmodem(tt.t, false, file, counters), result::Success);
  EXPECT_EQ(ReadAll("TWICE"), a);
}

class YmodemSendTest : public ::testing::Test {
 protected:
  YmodemSendTest() {
    tt.OpenLine();
    SelectTransferArea(tt.t.screen);
  }
  // The receiver asks for each header and each file's data with "C".
  void AskLikeABatchReceiver() {
    // Counts as a header any block 0 sent with SOH whose data is not all NUL. Each such header
    // records status row 4 at that moment. Headers and EOTs are answered with ACK then C, the way
    // a batch receiver asks for the next item. Any other packet goes to custom, if set.
    receiver.answer = [this](int index, const PeerReceiver::Packet& p) -> std::optional<Bytes> {
      bool header = p.number == 0 && p.first == 1 && !IsEmptyHeader(p);
      if (header) estimateRows.push_back(tt.Row(kTransferTop + 3));
      if (p.first == kEot || header) return Bytes{kAck, 'C'};
      return custom ? custom(index, p) : std::nullopt;
    };
  }
  // The end of a batch is a block 0 whose data is all NUL.
  static bool IsEmptyHeader(const PeerReceiver::Packet& p) {
    return std::all_of(p.data.begin(), p.data.end(), [](std::uint8_t b) { return b == 0; });
  }
  std::vector<PeerReceiver::Packet> Headers() const {
    std::vector<PeerReceiver::Packet> out;
    for (const auto& p : receiver.packets)
      if (p.first != kEot && p.number == 0 && p.data.size() == 128) out.push_back(p);
    return out;
  }
  TempDir dir;
  TestTerminal tt;
  PeerReceiver receiver{tt.line};
  std::function<std::optional<Bytes>(int, const PeerReceiver::Packet&)> custom;
  std::vector<std::string> estimateRows;  // row 4 as each header went out
};

TEST_F(YmodemSendTest, APatternSendsEveryMatchThenTheEmptyHeader) {
  dir.Write("A.TXT", "alpha");
  dir.Write("b.txt", std::string(1024, 'b'));
  dir.Write("C.TXT", "");
  dir.Write("D.BIN", "not me");
  AskLikeABatchReceiver();
  FileSearch search = StartFileSearch("*.TXT");
  // The pattern matches A.TXT, b.txt and C.TXT in either case, and excludes D.BIN.
  ASSERT_EQ(search.names.size(), 3u);
  // The queued C is the receiver's first request, which lets the sender begin.
  tt.line.Queue('C');
  int code = SendYmodemBatch(tt.t, search, 2400);
  EXPECT_EQ(code, result::BatchComplete);
  auto headers = Headers();
  ASSERT_EQ(headers.size(), 4u);
  // Headers go out in byte order, capitals before lowercase: A.TXT, C.TXT, then b.txt. Each
  // carries its size as decimal text after the NUL, and an empty header closes the batch.
  EXPECT_EQ(std::string(headers[0].data.begin(), headers[0].data.begin() + 8),
            std::string("A.TXT\0" "5\0", 8));
  EXPECT_EQ(std::string(headers[1].data.begin(), headers[1].data.begin() + 8),
            std::string("C.TXT\0" "0\0", 8));
  EXPECT_EQ(std::string(headers[2].data.begin(), headers[2].data.begin() + 11),
            std::string("b.txt\0" "1024\0", 11));
  EXPECT_TRUE(IsEmptyHeader(headers[3]));
  ASSERT_EQ(estimateRows.size(), 3u);
  const char* ordinals[] = {"[ 1st file.]", "[ 2nd file.]", "[ 3rd file.]"};
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(estimateRows[i].find(ordinals[i]), std::string::npos) << estimateRows[i];
}

TEST_F(YmodemSendTest, TwoKilobytesGoInTwoBlocksAndABlockOfCtrlZ) {
  dir.Write("TWO.BIN", std::string(2048, 'x'));
  TransferFile file;
  ASSERT_TRUE(file.OpenForReading("TWO.BIN"));
  tt.line.Queue('C');
  EXPECT_EQ(SendYmodemSingle(tt.t, file, "TWO.BIN", 2400), result::Success);
  std::vector<PeerReceiver::Packet> blocks;
  for (const auto& p : receiver.packets)
    if (p.first != kEot) blocks.push_back(p);
  ASSERT_EQ(blocks.size(), 3u);
  for (const auto& b : blocks) EXPECT_EQ(b.data.size(), 1024u);
  EXPECT_EQ(blocks[2].data, Bytes(1024, 26));
  EXPECT_EQ(tt.Row(kTransferTop + 4).substr(kTransferLeft - 1 + 12, 4), " / 3");
}

TEST_F(YmodemSendTest, CancelDuringTheSecondFileEndsTheBatch) {
  dir.Write("ONE.TXT", std::string(3000, '1'));
  dir.Write("TWO.TXT", std::string(3000, '2'));
  AskLikeABatchReceiver();
  custom = [&](int, const PeerReceiver::Packet& p) -> std::optional<Bytes> {
    // Cancels at block 2 of the second file, recognized by its data of '2' characters. No empty
    // header may follow the cancel.
    if (p.number == 2 && std::count(p.data.begin(), p.data.end(), '2') > 0)
      return Bytes{kCan, kCan};
    return std::nullopt;
  };
  FileSearch search = StartFileSearch("*.TXT");
  tt.line.Queue('C');
  EXPECT_EQ(SendYmodemBatch(tt.t, search, 2400), result::Cancelled);
  EXPECT_EQ(Headers().size(), 2u);  // no empty header after a cancel
  EXPECT_NE(tt.Row(kTransferTop + 9).find("Upload CANcelled."), std::string::npos);
}

TEST_F(YmodemSendTest, EndOfBatchIsAnAllNulBlockWithItsCheck) {
  // With nobody answering, the test sees only the bytes SendEndOfBatch writes.
  tt.line.onWrite = nullptr;
  SendEndOfBatch(tt.t, true);
  std::string crc = tt.line.TakeSent();
  // The CRC form is SOH, block 0, its complement 0xff, then 128 NUL data bytes and a two-byte CRC
  // of zero: 130 NULs in all. The checksum form is 3 + 128 + 1 = 132 bytes.
  EXPECT_EQ(crc, std::string("\x01\x00\xff", 3) + std::string(130, '\0'));
  SendEndOfBatch(tt.t, false);
  EXPECT_EQ(tt.line.TakeSent().size(), 132u);
}

TEST_F(YmodemSendTest, ALongNameGoesInALongHeader) {
  // A 200-character name does not fit in 128 bytes, so the header goes in an STX block: 3 + 1024 +
  // 2 bytes with CRC. A short name with the checksum form takes 3 + 128 + 1.
  Bytes h = HeaderBlock(std::string(200, 'n'), 7, transfer::Mode::Crc);
  EXPECT_EQ(h[0], 2);  // STX
  EXPECT_EQ(h.size(), 3u + 1024 + 2);
  Bytes s = HeaderBlock("short", 7, transfer::Mode::Checksum);
  EXPECT_EQ(s[0], 1);
  EXPECT_EQ(s.size(), 3u + 128 + 1);
}

}  // namespace
}  // namespace corvane::testing
