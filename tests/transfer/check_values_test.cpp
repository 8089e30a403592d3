// The pure pieces: check values, messages, ordinals, names, sizes, rate.
#include <gtest/gtest.h>

#include "transfer/crc16.h"
#include "transfer/peers.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/ymodem_receive.h"
#include "transfer/ymodem_send.h"

namespace corvane::testing {
namespace {

TEST(CheckValues, CrcIsTheXmodemCrc) {
  Bytes text = BytesOf("123456789");
  EXPECT_EQ(Crc16Of(text), 0x31C3);  // the published check value
  EXPECT_EQ(UpdateCrc16(0, 1), 0x1021);  // table entry 1
  EXPECT_EQ(Crc16Of(Bytes(128, 0)), 0);
}

TEST(CheckValues, ChecksumIsTheSumModulo256) {
  EXPECT_EQ(ChecksumOf(Bytes{200, 100, 1}), 45);
  EXPECT_EQ(ChecksumOf(Bytes(128, 0)), 0);
}

TEST(TransferResultText, EveryMessageIs34CharactersAndWordedBySide) {
  for (int code : {0, 1, 2, 3, 4, 9, 10, 24, 1500, 1600, 5000, 7000, 7001, 9000, 9999, 12345})
    for (auto kind : {TransferKind::Receive, TransferKind::XmodemSend, TransferKind::YmodemSend})
      EXPECT_EQ(TransferResult(code, kind).size(), 34u) << code;
  EXPECT_EQ(TransferResult(2, TransferKind::Receive), "      SOH receive Timeout.        ");
  EXPECT_EQ(TransferResult(2, TransferKind::XmodemSend), "      ACK receive Timeout.        ");
  EXPECT_EQ(TransferResult(24, TransferKind::Receive), "      Download CANcelled.         ");
  EXPECT_EQ(TransferResult(24, TransferKind::YmodemSend), "      Upload CANcelled.           ");
  EXPECT_EQ(TransferResult(0, TransferKind::XmodemSend), "      Download Successful.        ");
  EXPECT_EQ(TransferResult(0, TransferKind::YmodemSend), "      Upload Successful.          ");
  EXPECT_EQ(TransferResult(9999, TransferKind::Receive), "      No filename entered.        ");
  EXPECT_EQ(TransferResult(1500, TransferKind::Receive), "      Invalid batch file name.    ");
}

TEST(FileOrdinalText, FollowsTheTable) {
  const std::pair<int, const char*> cases[] = {
      {1, " 1st file."}, {2, " 2nd file."}, {3, " 3rd file."}, {4, " 4th file."},
      {9, " 9th file."}, {10, "10th file."}, {11, "11th file."}, {21, "21th file."},
      {0, "0th file."}};
  for (auto [n, text] : cases) EXPECT_EQ(FileOrdinal(n), text) << n;
}

TEST(ReceivedNames, AreReducedToPlainNamesOrRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"REPORT.TXT", "REPORT.TXT"},
      {"/etc/passwd", "passwd"},
      {"../../x.bin", "x.bin"},
      {"C:\\GAMES\\TW.EXE", "TW.EXE"},
      {"D:NOTES", "NOTES"},
      {"dir/", nullptr},
      {"", nullptr},
      {".", nullptr},
      {"..", nullptr},
      {"a/..", nullptr},
      {"bad\x01name", nullptr},
      {"C:", nullptr},
  };
  for (auto [raw, want] : cases) {
    auto got = PlainReceivedName(raw);
    if (want == nullptr)
      EXPECT_FALSE(got) << raw;
    else
      EXPECT_EQ(got.value_or("<refused>"), want) << raw;
  }
  EXPECT_FALSE(PlainReceivedName(std::string(300, 'a')));
}

TEST(DeclaredSizes, OnlyPlainDigitsCount) {
  struct Case {
    std::string_view field;
    bool known;
    long long bytes;
  };
  const Case cases[] = {
      {std::string_view("1024\0", 5), true, 1024},
      {"1000001 14567123456 100644 0 1 1000001", true, 1000001},
      {"0", true, 0},
      {"", false, 0},
      {"12x4", false, 0},
      {"-5", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    DeclaredSize s = ParseDeclaredSize(c.field);
    EXPECT_EQ(s.known, c.known) << c.field;
    if (c.known) EXPECT_EQ(s.bytes, c.bytes) << c.field;
  }
}

TEST(Rate, CountsAcrossMidnight) {
  // 23:59:50 to 00:00:20 is 30 seconds.
  EXPECT_EQ(ElapsedSeconds(86390, 20), 30);
  EXPECT_EQ(TransferRate(3000, 86390, 20), 100u);
  EXPECT_EQ(TransferRate(3001, 10, 40), 100u);  // rounded down
  EXPECT_EQ(TransferRate(500, 100, 100), 500u);  // no second passed
}

TEST(Estimate, IsSizeOverFiveTimesTheSpeedInMinutes) {
  EXPECT_EQ(UploadEstimate(144000, 2400), "upload time:12.0 min");
  EXPECT_EQ(UploadEstimate(3000, 2400), "upload time:0.2 min");
  EXPECT_EQ(UploadEstimate(3000, 0), "upload time:  ?.? min");
}

}  // namespace
}  // namespace corvane::testing
