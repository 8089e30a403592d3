// The transfers as the user meets them: the menus, the name prompt, the
// window and the beeps.
#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/fake_console.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"
#include "transfer/peers.h"
#include "transfer/transfer_menus.h"
#include "transfer/transfer_status.h"
#include "transfer/transfer_window.h"
#include "transfer/transfers.h"

namespace corvane::testing {
namespace {

class TransferUiTest : public ::testing::Test {
 protected:
  TransferUiTest() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    // The window as it stood the last time keys were looked for: during
    // the beeps, before the window closed.
    tt.console.whenEmpty = [this](FakeConsole&) {
      resultRow = tt.Row(kTransferTop + 9);
      rateRow = tt.Row(kTransferTop + 3);
    };
  }
  std::string ResultText() const {
    return resultRow.substr(kTransferLeft - 1, 34);
  }
  TempDir dir;
  TestTerminal tt;
  std::string resultRow;
  std::string rateRow;
};

TEST_F(TransferUiTest, ATwoCharacterNameEndsAtOnceAndOpensNoFile) {
  tt.console.Type("ab\r");
  XmodemReceive(tt.t);
  EXPECT_EQ(ResultText(), "      No filename entered.        ");
  EXPECT_FALSE(std::filesystem::exists("ab"));
  // No key stopped them: thirty cycles of three beeps.
  EXPECT_EQ(tt.speaker.tones.size(), 90u);
  EXPECT_EQ(tt.speaker.tones[0].hz, 440);
  EXPECT_EQ(tt.speaker.tones[1].hz, 660);
  EXPECT_EQ(tt.speaker.tones[2].hz, 440);
  // The screen is back as it was.
  EXPECT_EQ(tt.t.screen.depth, 0);
  EXPECT_EQ(tt.Row(kTransferTop + 9).substr(kTransferLeft - 1, 34), std::string(34, ' '));
}

TEST_F(TransferUiTest, AKeyStopsTheBeeps) {
  tt.console.Type("ab\rx");
  XmodemSend(tt.t, 2400);
  EXPECT_EQ(tt.speaker.tones.size(), 3u);
  EXPECT_TRUE(tt.console.codes.empty());
}

TEST_F(TransferUiTest, AnExtendedKeyStopsThemOneCycleLater) {
  tt.console.Type("ab\r");
  tt.console.Extended(scan::F1);
  XmodemSend(tt.t, 2400);
  EXPECT_EQ(tt.speaker.tones.size(), 6u);
}

TEST_F(TransferUiTest, ABadNameIsAskedAgain) {
  tt.console.Type("NOSUCH.FIL\rab\r");
  XmodemSend(tt.t, 2400);
  EXPECT_EQ(ResultText(), "      No filename entered.        ");
}

TEST_F(TransferUiTest, PgDnBatchReceivesTheFilesItIsSent) {
  PeerSender peer(tt.line, tt.clock);
  peer.batch = true;
  peer.blockLength = 1024;
  Bytes a = Pattern(2000, 3), b = Pattern(7, 4);
  peer.files = {{std::string("FIRST.DAT\0" "2000", 14), a}, {std::string("SECOND\0" "7", 8), b}};
  tt.console.Type("d\r");
  DownloadMenu(tt.t);
  EXPECT_EQ(ResultText(), "      Batch xfer terminated.      ");
  EXPECT_EQ(tt.t.screen.depth, 0);
  EXPECT_EQ(dir.Read("FIRST.DAT"), std::string(a.begin(), a.end()));
  EXPECT_EQ(dir.Read("SECOND"), std::string(b.begin(), b.end()));
}

// A name typed for a download follows the rule of every download: the
// program's own files are refused, a taken name gives a new one.
TEST_F(TransferUiTest, ATypedNameThatIsTakenGetsANewOneAndOwnFilesAreRefused) {
  dir.Write("GOT.DAT", "mine");
  PeerSender peer(tt.line, tt.clock);
  peer.blockLength = 1024;
  Bytes a = Pattern(1024, 5);
  peer.files = {{"", a}};
  tt.console.Type("b\rverada.lst\rGOT.DAT\r");
  DownloadMenu(tt.t);
  EXPECT_EQ(ResultText(), "      Saved under a new name.     ");
  EXPECT_FALSE(std::filesystem::exists("verada.lst"));
  EXPECT_EQ(dir.Read("GOT.DAT"), "mine");
  EXPECT_EQ(dir.Read("GOT.DAT.1"), std::string(a.begin(), a.end()));
}

TEST_F(TransferUiTest, PgUpSingleFileSendsWithUploadWording) {
  PeerReceiver receiver(tt.line);
  dir.Write("PAYLOAD.BIN", std::string(1500, 'p'));
  tt.line.Queue('C');
  tt.t.core.LineSpeed = 2400;
  tt.console.Type("b\rPAYLOAD.BIN\r");
  UploadMenu(tt.t);
  EXPECT_EQ(ResultText(), "      Upload Successful.          ");
  Bytes want(1500, 'p');
  want.resize(2048, 26);
  EXPECT_EQ(receiver.Data(), want);
}

TEST_F(TransferUiTest, EscapeInTheMenuRunsNothing) {
  tt.console.Key(key::Esc);
  UploadMenu(tt.t);
  EXPECT_TRUE(tt.line.TakeSent().empty());
  EXPECT_TRUE(tt.speaker.tones.empty());
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(TransferUiTest, TheRateIsShownOverTheTransferTimeAcrossMidnight) {
  PeerSender peer(tt.line, tt.clock);
  peer.files = {{"", Pattern(1280)}};
  // Block 5 is lost once: the receiver waits 21 to 22 seconds for it.
  peer.tamper = [](int index, Bytes&) { return index != 4; };
  tt.clock.SetTimeOfDay(23, 59, 50.0);
  tt.console.Type("RATE.BIN\r");
  std::int64_t endMs = 0;
  tt.speaker.tones.clear();
  XmodemReceive(tt.t);
  // The transfer ended before the first beep; the clock then moved on.
  endMs = tt.clock.nowMs - static_cast<std::int64_t>(90 * 100 + 90 * 200 + 7 * 2000);
  long start = 86390;
  long end = static_cast<long>((86390 * 1000LL + endMs) / 1000) % 86400;
  ASSERT_LT(end, 60);  // past midnight
  std::uint64_t rate = 1280 / static_cast<std::uint64_t>(end + 86400 - start);
  EXPECT_EQ(rateRow.substr(kTransferLeft - 1, 32),
            ("rate : " + std::to_string(rate) + " cps.") +
                std::string(32 - 12 - std::to_string(rate).size(), ' '));
}

}  // namespace
}  // namespace corvane::testing
