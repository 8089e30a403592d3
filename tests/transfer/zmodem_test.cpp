// ZMODEM against scripted far ends: the download (by PgDn, and started by
// itself from the main loop), what it does with names, existing files and
// short files, and the upload's answers to what a receiver may ask.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "core/main_loop.h"
#include "platform/exit_chain.h"
#include "platform/fake_console.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"
#include "transfer/file_search.h"
#include "transfer/transfer_menus.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/zmodem_autostart.h"
#include "transfer/zmodem_crc32.h"
#include "transfer/zmodem_peers.h"
#include "transfer/zmodem_receive.h"
#include "transfer/zmodem_send.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace zmodem;
using File = ZmodemPeerSender::File;

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

class ZmodemTest : public ::testing::Test {
 protected:
  ZmodemTest() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    // The window as it stood the last time keys were looked for: during
    // the beeps, before it closed.
    tt.console.whenEmpty = [this](FakeConsole&) {
      if (tt.t.screen.depth == 0) return;
      resultRow = tt.Row(kTransferBottom).substr(kTransferLeft - 1, 34);
    };
  }
  // The engine alone, into the test's directory.
  int Receive() {
    SelectTransferArea(tt.t.screen);
    return ReceiveZmodem(tt.t, counters);
  }

  TempDir dir;
  TestTerminal tt;
  TransferCounters counters;
  std::string resultRow;
};

TEST_F(ZmodemTest, PgDnReceivesABatchNamedByTheSender) {
  ZmodemPeerSender peer(tt.line);
  Bytes a = Pattern(5000, 1), b = Pattern(1, 2);
  peer.files = {{"FIRST.DAT", a}, {"SECOND.DAT", b}, {"EMPTY.DAT", {}}};
  peer.Open();
  tt.console.Type("e\r");
  DownloadMenu(tt.t);
  EXPECT_EQ(resultRow, "      Download Successful.        ");
  EXPECT_EQ(dir.Read("FIRST.DAT"), Text(a));
  EXPECT_EQ(dir.Read("SECOND.DAT"), Text(b));
  EXPECT_TRUE(fs::exists("EMPTY.DAT"));
  EXPECT_EQ(fs::file_size("EMPTY.DAT"), 0u);
  EXPECT_TRUE(peer.finished);
  EXPECT_EQ(tt.speaker.tones.size(), 90u);
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(ZmodemTest, TheMainLoopStartsTheDownloadWhenTheSenderOpens) {
  InstallZmodemAutoStart(tt.t);
  ZmodemPeerSender peer(tt.line);
  Bytes a = Pattern(3000, 3);
  peer.files = {{"AUTO.DAT", a}};
  tt.line.Queue("Sending AUTO.DAT\r\n");
  peer.Open();
  for (int pass = 0; pass < 200 && !peer.finished; ++pass) MainLoopPass(tt.t);
  EXPECT_TRUE(peer.finished);
  EXPECT_EQ(resultRow, "      Download Successful.        ");
  EXPECT_EQ(dir.Read("AUTO.DAT"), Text(a));
  // The terminal is back as it was, with the text that came before.
  EXPECT_EQ(tt.t.screen.depth, 0);
  EXPECT_EQ(tt.Row(2).substr(0, 16), "Sending AUTO.DAT");
}

TEST_F(ZmodemTest, NothingStartsWhenTheSwitchIsOffOrTheOpeningIsOld) {
  InstallZmodemAutoStart(tt.t);
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"NO.DAT", Pattern(10)}};
  tt.t.transfer.zmodemAutoStart = false;
  peer.Open();
  for (int pass = 0; pass < 100; ++pass) MainLoopPass(tt.t);
  EXPECT_TRUE(tt.line.TakeSent().empty());

  tt.t.transfer.zmodemAutoStart = true;
  peer.Open();
  for (std::uint8_t b : tt.line.incoming) HandleReceivedByte(tt.t, b);
  tt.line.incoming.clear();
  tt.clock.Advance(11'000);  // a macro was busy meanwhile
  MainLoopPass(tt.t);
  EXPECT_TRUE(tt.line.TakeSent().empty());
  EXPECT_FALSE(fs::exists("NO.DAT"));
}

TEST_F(ZmodemTest, AFileThatEndsShortIsNeverReportedWhole) {
  ZmodemPeerSender peer(tt.line);
  Bytes a = Pattern(5000, 4);
  peer.files = {{"SHORT.DAT", a, 5000, true, false, 3000}, {"AFTER.DAT", Pattern(20)}};
  peer.Open();
  EXPECT_EQ(Receive(), result::Incomplete);
  EXPECT_EQ(fs::file_size("SHORT.DAT"), 3000u);
  EXPECT_EQ(dir.Read("AFTER.DAT"), Text(Pattern(20)));
}

TEST_F(ZmodemTest, ASenderThatEndsInTheMiddleOfAFileLeavesItIncomplete) {
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"CUT.DAT", Pattern(8000)}};
  peer.finishAfter = 2048;
  peer.Open();
  EXPECT_EQ(Receive(), result::Incomplete);
  EXPECT_EQ(fs::file_size("CUT.DAT"), 2048u);
  EXPECT_TRUE(peer.finished);
}

TEST_F(ZmodemTest, NamesLoseTheirDirectoryAndBadOnesAreRefused) {
  struct Case {
    std::string sent;
    std::string stored;  // empty: refused
  };
  const Case cases[] = {
      {"/etc/passwd", "passwd"},       {"..\\DOS\\GAME.EXE", "GAME.EXE"},
      {"C:AUTOEXEC.BAT", "AUTOEXEC.BAT"}, {"..", ""},
      {"sub/", ""},                    {"bad\x01name", ""},
      {std::string(300, 'n'), ""},
  };
  for (const Case& c : cases) {
    TempDir inner;
    TestTerminal term;
    term.OpenLine();
    SelectTransferArea(term.t.screen);
    ZmodemPeerSender peer(term.line);
    peer.files = {{c.sent, Pattern(100)}, {"LAST.DAT", Pattern(7)}};
    peer.Open();
    TransferCounters cc;
    int code = ReceiveZmodem(term.t, cc);
    if (c.stored.empty()) {
      EXPECT_EQ(code, result::InvalidName) << c.sent;
      EXPECT_EQ(peer.skips, 1) << c.sent;
      EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1) << c.sent;
    } else {
      EXPECT_EQ(code, result::Success) << c.sent;
      EXPECT_EQ(inner.Read(c.stored), Text(Pattern(100))) << c.sent;
    }
    // The batch goes on after a refused name.
    EXPECT_EQ(inner.Read("LAST.DAT"), Text(Pattern(7))) << c.sent;
  }
}

TEST_F(ZmodemTest, ASymbolicLinkOrADirectoryIsNeverWrittenThrough) {
  dir.Write("TARGET", "keep me");
  fs::create_symlink("TARGET", "LINK.DAT");
  fs::create_directory("DIR.DAT");
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"LINK.DAT", Pattern(100)}, {"DIR.DAT", Pattern(100)}};
  peer.Open();
  EXPECT_EQ(Receive(), result::InvalidName);
  EXPECT_EQ(peer.skips, 2);
  EXPECT_EQ(dir.Read("TARGET"), "keep me");
  EXPECT_TRUE(fs::is_symlink("LINK.DAT"));
}

// An existing file of the same name: what the transfer asks for and
// what it leaves.
struct ExistingCase {
  const char* label;
  std::size_t have;    // bytes of the original here
  bool damaged;        // and one of them changed
  bool allowResume;    // the sender allows continuing
  std::vector<std::uint32_t> requests;  // ZRPOS asked
  int skips;
};

class ExistingFile : public ZmodemTest, public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(ExistingFile, IsContinuedSkippedOrReplacedAsItDeserves) {
  const ExistingCase& c = GetParam();
  Bytes original = Pattern(10000, 9);
  Bytes here(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(c.have));
  if (c.damaged) here[c.have / 2] ^= 1;
  dir.Write("DATA.BIN", Text(here));
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"DATA.BIN", original, std::nullopt, true, c.allowResume}};
  peer.Open();
  EXPECT_EQ(Receive(), result::Success);
  EXPECT_EQ(dir.Read("DATA.BIN"), Text(original));
  EXPECT_EQ(peer.requests, c.requests);
  EXPECT_EQ(peer.skips, c.skips);
  std::uint64_t start = c.requests.empty() ? c.have : c.requests[0];
  EXPECT_EQ(counters.bytes, c.skips ? 0 : original.size() - start);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExistingFile,
    ::testing::Values(ExistingCase{"PartContinued", 6000, false, true, {6000}, 0},
                      ExistingCase{"PartReplacedWithoutLeave", 6000, false, false, {0}, 0},
                      ExistingCase{"DamagedPartReplaced", 6000, true, true, {0}, 0},
                      ExistingCase{"WholeSkipped", 10000, false, false, {}, 1},
                      ExistingCase{"DamagedWholeReplaced", 10000, true, false, {0}, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ZmodemTest, ADamagedSubpacketIsAskedForAgain) {
  ZmodemPeerSender peer(tt.line);
  Bytes a = Pattern(6000, 5);
  peer.files = {{"NOISY.DAT", a}};
  peer.tamper = [](int index, Bytes& wire) {
    if (index == 3) wire[10] ^= 0x04;
  };
  peer.Open();
  EXPECT_EQ(Receive(), result::Success);
  EXPECT_EQ(dir.Read("NOISY.DAT"), Text(a));
  EXPECT_EQ(peer.requests, (std::vector<std::uint32_t>{0, 3072}));
  EXPECT_EQ(counters.errors, 1);
}

TEST_F(ZmodemTest, ASenderWithSixteenBitChecksIsUnderstood) {
  ZmodemPeerSender peer(tt.line);
  peer.crc32 = false;
  Bytes a = Pattern(2500, 6);
  peer.files = {{"CRC16.DAT", a}};
  peer.Open();
  EXPECT_EQ(Receive(), result::Success);
  EXPECT_EQ(dir.Read("CRC16.DAT"), Text(a));
  EXPECT_NE(tt.Row(kTransferTop + 2).find("Zmodem CRC-16"), std::string::npos);
}

TEST_F(ZmodemTest, TheSendersCancelEndsTheDownload) {
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"GONE.DAT", Pattern(9000)}};
  peer.tamper = [](int index, Bytes& wire) {
    if (index == 2) wire.assign(8, 0x18);
  };
  peer.Open();
  EXPECT_EQ(Receive(), result::Cancelled);
}

TEST_F(ZmodemTest, EscCancelsTheDownloadAndTellsTheSender) {
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"BIG.DAT", Pattern(200000)}};
  peer.Open();
  bool pressed = false;
  tt.console.whenEmpty = [&](FakeConsole& k) {
    if (counters.bytes <= 20000 || pressed) return;
    k.Key(27);
    pressed = true;
  };
  EXPECT_EQ(Receive(), result::Cancelled);
  std::string sent = Text(Bytes(tt.line.sent.begin(), tt.line.sent.end()));
  EXPECT_NE(sent.find(std::string(8, '\x18') + std::string(10, '\b')), std::string::npos);
  EXPECT_LT(fs::file_size("BIG.DAT"), 200000u);
}

TEST_F(ZmodemTest, ADroppedCallEndsTheDownloadAsAFailure) {
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"DROP.DAT", Pattern(9000)}};
  peer.tamper = [this](int index, Bytes& wire) {
    if (index < 4) return;
    tt.line.carrier = false;
    wire.clear();
  };
  peer.Open();
  int code = Receive();
  EXPECT_FALSE(TransferSucceeded(code)) << code;
  EXPECT_EQ(code, result::BlockTimeout);
}

// Receives a file larger than the file size limit, which stands in for a
// full disk; true when that ended with "Disk write error." and a cancel.
bool FullDiskEndsTheDownload(TestTerminal& tt, TransferCounters& counters) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{64 * 1024, 64 * 1024};
  setrlimit(RLIMIT_FSIZE, &limit);
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"FULL.DAT", Pattern(300000)}};
  peer.Open();
  SelectTransferArea(tt.t.screen);
  int code = ReceiveZmodem(tt.t, counters);
  bool cancelled = tt.line.sent.find(std::string(8, '\x18')) != std::string::npos;
  return code == result::WriteError && cancelled;
}

TEST_F(ZmodemTest, AFullDiskEndsWithDiskWriteErrorAndACancel) {
  // In a child process, so that the limit stays there.
  EXPECT_EXIT(std::_Exit(FullDiskEndsTheDownload(tt, counters) ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
}

// A terminating signal in the middle of a download ends the program
// through the exit chain; what was received is on disk.
TEST_F(ZmodemTest, ATerminatingSignalEndsTheDownloadWithWhatArrivedOnDisk) {
  const Bytes data = Pattern(200000, 21);
  auto run = [&] {
    InstallTerminationHandlers();
    ZmodemPeerSender peer(tt.line);
    peer.files = {{"SIG.DAT", data}};
    peer.Open();
    tt.line.beforeRead = [&] {
      if (counters.bytes > 20000 && !TerminationRequested()) std::raise(SIGTERM);
      if (counters.bytes > 100000) std::_Exit(99);  // not obeyed
    };
    Receive();
    std::_Exit(98);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(128 + SIGTERM), "");
  std::string got = dir.Read("SIG.DAT");
  EXPECT_GT(got.size(), 20000u);
  EXPECT_LT(got.size(), data.size());
  EXPECT_EQ(got, Text(data).substr(0, got.size()));
}

// The upload, against a scripted receiver.
class ZmodemSendTest : public ZmodemTest {
 protected:
  ZmodemSendTest() {
    a = Pattern(20000, 11);
    b = Pattern(1025, 12);
    dir.Write("A.DAT", Text(a));
    dir.Write("B.DAT", Text(b));
    dir.Write("C.TXT", "not sent");
  }
  int Send() {
    SelectTransferArea(tt.t.screen);
    FileSearch search = StartFileSearch("*.DAT");
    return SendZmodemBatch(tt.t, search, 2400);
  }
  void ExpectBothArrived(const ZmodemPeerReceiver& r) {
    ASSERT_EQ(r.files.size(), 2u);
    EXPECT_EQ(r.files[0].name, "A.DAT");
    EXPECT_EQ(r.files[0].data, a);
    EXPECT_EQ(r.files[1].name, "B.DAT");
    EXPECT_EQ(r.files[1].data, b);
    EXPECT_TRUE(r.finished);
  }
  Bytes a, b;
};

TEST_F(ZmodemSendTest, PgUpSendsEveryMatchInOneBatch) {
  ZmodemPeerReceiver receiver(tt.line);
  tt.t.core.LineSpeed = 2400;
  tt.console.Type("e\r*.DAT\r");
  UploadMenu(tt.t);
  EXPECT_EQ(resultRow, "      Batch Transfer Complete.    ");
  ExpectBothArrived(receiver);
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(ZmodemSendTest, AReceiverWithoutCrc32GetsSixteenBitChecks) {
  ZmodemPeerReceiver receiver(tt.line);
  receiver.flags = CANFDX | CANOVIO;
  EXPECT_EQ(Send(), result::BatchComplete);
  ExpectBothArrived(receiver);
  for (const WireItem& item : receiver.seen) {
    if (item.header && item.format != HeaderFormat::Hex) {
      EXPECT_EQ(item.format, HeaderFormat::Bin16);
    }
  }
}

TEST_F(ZmodemSendTest, AReceiverThatWantsControlsEscapedGetsNoneRaw) {
  ZmodemPeerReceiver receiver(tt.line);
  receiver.flags |= ESCCTL;
  EXPECT_EQ(Send(), result::BatchComplete);
  ExpectBothArrived(receiver);
  // Only the hex headers (ZRQINIT, ZFIN) and "rz" carry a bare CR.
  Bytes raw = receiver.Raw();
  EXPECT_EQ(std::count(raw.begin(), raw.end(), '\r'), 3);
  EXPECT_EQ(std::count(raw.begin(), raw.end(), 0x00), 0);
}

TEST_F(ZmodemSendTest, TelnetEscapesByte255) {
  ZmodemPeerReceiver receiver(tt.line);
  tt.t.core.telnet = true;
  EXPECT_EQ(Send(), result::BatchComplete);
  ExpectBothArrived(receiver);
  Bytes raw = receiver.Raw();
  EXPECT_EQ(std::count(raw.begin(), raw.end(), 0xFF), 0);
}

TEST_F(ZmodemSendTest, AReceiverWithASmallBufferIsWaitedFor) {
  ZmodemPeerReceiver receiver(tt.line);
  receiver.bufferSize = 2048;
  EXPECT_EQ(Send(), result::BatchComplete);
  ExpectBothArrived(receiver);
  int waits = 0;
  Frame last = Frame::ZRQINIT;
  for (const WireItem& item : receiver.seen) {
    if (item.header) last = item.h.type;
    waits += !item.header && last == Frame::ZDATA && item.end == ZCRCW;
  }
  EXPECT_GE(waits, 9);  // 20000 bytes in pieces of 2048
  EXPECT_GE(receiver.acks, waits);
}

TEST_F(ZmodemSendTest, TheReceiverMaySendItBackAndResume) {
  ZmodemPeerReceiver receiver(tt.line);
  receiver.rewindAt = 5000;
  receiver.resumeFrom.assign(a.begin(), a.begin() + 4096);
  EXPECT_EQ(Send(), result::BatchComplete);
  ExpectBothArrived(receiver);
  EXPECT_EQ(receiver.crcAnswer, Crc32Of(std::span(a.data(), 4096)));
}

TEST_F(ZmodemSendTest, EscCancelsTheUploadAndTellsTheReceiver) {
  ZmodemPeerReceiver receiver(tt.line);
  dir.Write("A.DAT", Text(Pattern(400000, 13)));
  bool pressed = false;
  tt.console.whenEmpty = [&](FakeConsole& k) {
    if (receiver.Raw().size() <= 50000 || pressed) return;
    k.Key(27);
    pressed = true;
  };
  EXPECT_EQ(Send(), result::Cancelled);
  Bytes raw = receiver.Raw();
  std::string tail(raw.end() - 18, raw.end());
  EXPECT_EQ(tail, std::string(8, '\x18') + std::string(10, '\b'));
  EXPECT_TRUE(receiver.files.empty());
}

TEST_F(ZmodemSendTest, ATerminatingSignalEndsTheUpload) {
  dir.Write("A.DAT", Text(Pattern(400000, 14)));
  auto run = [&] {
    InstallTerminationHandlers();
    ZmodemPeerReceiver receiver(tt.line);
    tt.line.beforeRead = [&] {
      std::size_t sent = tt.line.sent.size();
      if (sent > 50000 && !TerminationRequested()) std::raise(SIGTERM);
      if (sent > 200000) std::_Exit(99);  // not obeyed
    };
    Send();
    std::_Exit(98);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(128 + SIGTERM), "");
}

TEST_F(ZmodemSendTest, SilenceEndsTheStartWithATimeout) {
  EXPECT_EQ(Send(), result::InitTimeout);
}

}  // namespace
}  // namespace corvane::testing
