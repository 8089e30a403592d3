// ZMODEM against scripted far ends: the download (by PgDn, and started by
// itself from the main loop), what it does with names, existing files and
// short files, and the upload's answers to what a receiver may ask.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "core/main_loop.h"
#include "capture/raw_file.h"
#include "macros/wait_for_line.h"
#include "platform/exit_chain.h"
#include "fakes/fake_console.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"
#include "transfer/file_search.h"
#include "receive/receive.h"
#include "transfer/transfer_menus.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/transfer_window.h"
#include "transfer/transfers.h"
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
  bool typed = false;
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

TEST_F(ZmodemTest, TheOpeningIsWipedFromTheScreen) {
  InstallZmodemAutoStart(tt.t);
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"WIPE.DAT", Pattern(100)}};
  tt.line.Queue("Command [TL=00:00:00]:[1] (?=Help)? ");
  peer.Open();
  for (int pass = 0; pass < 200 && !peer.finished; ++pass) MainLoopPass(tt.t);
  ASSERT_TRUE(peer.finished);
  EXPECT_EQ(tt.Row(2), "Command [TL=00:00:00]:[1] (?=Help)? " + std::string(44, ' '));
  EXPECT_EQ(CursorColumn(tt.t.screen), 37);
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(tt.Row(row).find("B0000"), std::string::npos) << row;
}

// The watch hears received text a run at a time: the row it keeps to
// put back under the opening is the one it kept when it heard byte by
// byte, whatever came before the opening on that row.
TEST_F(ZmodemTest, TheRowUnderTheOpeningIsKeptAlikeWhetherBytesComeTogetherOrOneByOne) {
  std::string opening;
  {
    TestTerminal sender;
    ZmodemPeerSender peer(sender.line);
    peer.files = {{"ROW.DAT", Pattern(10)}};
    peer.Open();
    opening.assign(sender.line.incoming.begin(), sender.line.incoming.end());
  }
  struct Seen {
    Cells cells;
    ScreenRowCopy under;
    bool opened;
  };
  auto receive = [&](std::string_view before, bool together) {
    TestTerminal t;
    t.OpenLine();
    SelectWindow(t.t.screen, TerminalWindow);
    InstallZmodemAutoStart(t.t);
    const std::string text = std::string(before) + opening;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (together)
      corvane::Receive(t.t, std::span<const std::uint8_t>(bytes, text.size()), kTerminalDuties);
    else
      for (std::size_t i = 0; i < text.size(); ++i) HandleReceivedByte(t.t, bytes[i]);
    return Seen{t.t.screen.model.cells, t.t.transfer.underOpening, t.t.transfer.zmodemSeenAtMs >= 0};
  };
  const std::string kBefore[] = {
      "Command [TL=00:00:00]:[1] (?=Help)? ",
      "Starting: rz\r",
      "** rr *r rz zr* ar",
      "r",
      "stars * and ** and ***",
      "a line\r\nand its rz",
      std::string(78, '1') + "rz*",  // wraps at the edge of the window
  };
  for (const std::string& before : kBefore) {
    SCOPED_TRACE(before);
    const Seen together = receive(before, true);
    const Seen oneByOne = receive(before, false);
    EXPECT_TRUE(together.opened);
    EXPECT_EQ(together.cells, oneByOne.cells);
    EXPECT_EQ(together.under.held, oneByOne.under.held);
    EXPECT_EQ(together.under.row, oneByOne.under.row);
    EXPECT_EQ(together.under.column, oneByOne.under.column);
    EXPECT_EQ(together.under.cells, oneByOne.under.cells);
    EXPECT_EQ(together.under.lineFeeds, oneByOne.under.lineFeeds);
  }
}

// Another player's chat line holding the first bytes of an opening, at
// the game's prompt: no download, and nothing goes to the game.
TEST_F(ZmodemTest, AChatLineWithTheFirstBytesOfAnOpeningStartsNothing) {
  InstallZmodemAutoStart(tt.t);
  tt.line.Queue("Command [TL=00:00:00]:[1] (?=Help)? ");
  tt.line.Queue(std::string("\r\nR Bob **\x18" "B00 look at this\r\n"));
  tt.line.Queue("Command [TL=00:00:00]:[1] (?=Help)? ");
  for (int pass = 0; pass < 100; ++pass) MainLoopPass(tt.t);
  EXPECT_TRUE(tt.line.TakeSent().empty());
  EXPECT_EQ(tt.t.screen.depth, 0);
  EXPECT_EQ(tt.speaker.tones.size(), 0u);
  EXPECT_EQ(tt.Row(3).substr(0, 8), "R Bob **");
}

// While a macro waits for the game, an opening starts nothing (the
// macro's answers would go to the sender): a box says it came.
TEST_F(ZmodemTest, AnOpeningDuringAMacroStartsNothingAndIsToldInABox) {
  InstallZmodemAutoStart(tt.t);
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"MACRO.DAT", Pattern(100)}};
  peer.Open();
  tt.line.Queue("Command [TL=00:00:00]:[1] (?=Help)? \r\n");
  bool boxSeen = false;
  tt.line.beforeRead = [&] {
    for (int row = 1; row <= kScreenRows; ++row)
      if (tt.Row(row).find("A ZMODEM download was offered") != std::string::npos) boxSeen = true;
  };
  bool running = true;
  std::string line;
  WordList words;
  EXPECT_GT(WaitForLine(tt.t, kPromptDelimiters, line, "", words, running), 0);
  EXPECT_TRUE(boxSeen);
  for (int pass = 0; pass < 50; ++pass) MainLoopPass(tt.t);
  EXPECT_TRUE(tt.line.TakeSent().empty());
  EXPECT_FALSE(fs::exists("MACRO.DAT"));
  EXPECT_EQ(tt.t.screen.depth, 0);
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
// what it leaves. A file is never emptied unless replacing is on, and a
// sender that offered to continue never has it emptied.
struct ExistingCase {
  const char* label;
  std::size_t have;    // bytes of the original here
  bool damaged;        // and one of them changed
  bool allowResume;    // the sender allows continuing
  bool replace;        // F10: downloads replace files
  std::vector<std::uint32_t> requests;  // ZRPOS asked
  int skips;
  const char* storedAs;  // where the whole file ends up
};

class ExistingFile : public ZmodemTest, public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(ExistingFile, IsContinuedSkippedRenamedOrReplacedAsItDeserves) {
  const ExistingCase& c = GetParam();
  Bytes original = Pattern(10000, 9);
  Bytes here(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(c.have));
  if (c.damaged) here[c.have / 2] ^= 1;
  dir.Write("DATA.BIN", Text(here));
  tt.t.transfer.replaceExisting = c.replace;
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"DATA.BIN", original, std::nullopt, true, c.allowResume}};
  peer.Open();
  bool renamed = std::string(c.storedAs) != "DATA.BIN";
  EXPECT_EQ(Receive(), renamed ? result::Renamed : result::Success);
  EXPECT_EQ(dir.Read(c.storedAs), Text(original));
  // What was here is kept as it was when the file went elsewhere.
  if (renamed) {
    EXPECT_EQ(dir.Read("DATA.BIN"), Text(here));
  }
  EXPECT_EQ(peer.requests, c.requests);
  EXPECT_EQ(peer.skips, c.skips);
  std::uint64_t start = c.requests.empty() ? c.have : c.requests[0];
  EXPECT_EQ(counters.bytes, c.skips ? 0 : original.size() - start);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExistingFile,
    ::testing::Values(
        ExistingCase{"PartContinued", 6000, false, true, false, {6000}, 0, "DATA.BIN"},
        ExistingCase{"PartContinuedWhenReplacing", 6000, false, true, true, {6000}, 0, "DATA.BIN"},
        ExistingCase{"PartKeptWithoutLeave", 6000, false, false, false, {0}, 0, "DATA.BIN.1"},
        ExistingCase{"PartReplacedWhenReplacing", 6000, false, false, true, {0}, 0, "DATA.BIN"},
        ExistingCase{"DamagedPartKept", 6000, true, true, false, {0}, 0, "DATA.BIN.1"},
        // A resume offer only ever continues: never emptied, replacing or not.
        ExistingCase{"DamagedPartKeptWhenReplacing", 6000, true, true, true, {0}, 0, "DATA.BIN.1"},
        ExistingCase{"WholeSkipped", 10000, false, false, false, {}, 1, "DATA.BIN"},
        ExistingCase{"DamagedWholeKept", 10000, true, false, false, {0}, 0, "DATA.BIN.1"},
        ExistingCase{"DamagedWholeReplacedWhenReplacing", 10000, true, false, true, {0}, 0, "DATA.BIN"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ZmodemTest, ALargerFileHereOfferedToContinueIsKeptAndTheNewOneRenamed) {
  Bytes theirs = Pattern(4000, 14);
  Bytes mine = Pattern(9000, 15);
  dir.Write("BIGGER.BIN", Text(mine));
  tt.t.transfer.replaceExisting = true;
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"BIGGER.BIN", theirs, std::nullopt, true, /*allowResume=*/true}};
  peer.Open();
  EXPECT_EQ(Receive(), result::Renamed);
  EXPECT_EQ(dir.Read("BIGGER.BIN"), Text(mine));
  EXPECT_EQ(dir.Read("BIGGER.BIN.1"), Text(theirs));
}

TEST_F(ZmodemTest, NewNamesCountOnPastTheTakenOnes) {
  dir.Write("TAKEN.DAT", "first");
  dir.Write("TAKEN.DAT.1", "second");
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"TAKEN.DAT", Pattern(300, 16)}};
  peer.Open();
  EXPECT_EQ(Receive(), result::Renamed);
  EXPECT_EQ(dir.Read("TAKEN.DAT"), "first");
  EXPECT_EQ(dir.Read("TAKEN.DAT.1"), "second");
  EXPECT_EQ(dir.Read("TAKEN.DAT.2"), Text(Pattern(300, 16)));
  EXPECT_EQ(tt.Row(kTransferTop + 7).substr(kTransferLeft - 1, 21), "Saved as TAKEN.DAT.2.");
}

// The program's own files, in any case, are never written, replacing or
// not; neither is a file with another hard link, nor one held open.
TEST_F(ZmodemTest, TheProgramsOwnFilesAndLinkedOnesAreNeverWritten) {
  // A file outside the download folder, with a second name inside it.
  fs::create_directory("OUTSIDE");
  dir.Write("OUTSIDE/ELSEWHERE.TXT", "outside the folder");
  fs::create_directory("IN");
  fs::create_hard_link("OUTSIDE/ELSEWHERE.TXT", "IN/LINKED.TXT");
  dir.Write("IN/VERADA.LST", "the directory");
  RawFile capture;
  ASSERT_TRUE(capture.Create("IN/OPEN.CAP", 0666, false, false).ok());
  tt.t.capture.files[0].file = std::move(capture);
  tt.t.capture.files[0].attached = true;
  for (bool replace : {false, true}) {
    tt.t.transfer.replaceExisting = replace;
    ZmodemPeerSender peer(tt.line);
    peer.files = {{"VERADA.LST", Pattern(50)}, {"crvn.cfg", Pattern(50)}, {"Halvord.Cfg", Pattern(50)},
                  {"swap.$$$", Pattern(50)},  {"LINKED.TXT", Pattern(50)},  {"OPEN.CAP", Pattern(50)},
                  {"LAST.DAT", Pattern(7)}};
    peer.Open();
    SelectTransferArea(tt.t.screen);
    TransferCounters cc;
    EXPECT_EQ(ReceiveZmodem(tt.t, cc, "IN"), result::InvalidName);
    // Without replacing, the taken names that may be written to take new names.
    EXPECT_EQ(peer.skips, replace ? 6 : 4) << replace;
    EXPECT_EQ(dir.Read("IN/VERADA.LST"), "the directory");
    EXPECT_FALSE(fs::exists("IN/crvn.cfg"));
    EXPECT_FALSE(fs::exists("IN/Halvord.Cfg"));
    EXPECT_FALSE(fs::exists("IN/swap.$$$"));
    EXPECT_EQ(dir.Read("OUTSIDE/ELSEWHERE.TXT"), "outside the folder");
    EXPECT_EQ(dir.Read("IN/LAST.DAT"), Text(Pattern(7)));
    fs::remove("IN/LAST.DAT");
    tt.line.TakeSent();
  }
  // The capture file is still the program's: what went to it is there.
  EXPECT_EQ(dir.Read("IN/OPEN.CAP"), "");
}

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
    k.Key(key::Esc);
    pressed = true;
  };
  EXPECT_EQ(Receive(), result::Cancelled);
  std::string sent = Text(Bytes(tt.line.sent.begin(), tt.line.sent.end()));
  EXPECT_NE(sent.find(std::string(8, '\x18') + std::string(10, '\b')), std::string::npos);
  EXPECT_LT(fs::file_size("BIG.DAT"), 200000u);
}

// A sender that answers every reply with a bare ZCOMMAND header (it falls
// silent after 400 of them).
struct CommandLoopSender {
  explicit CommandLoopSender(TestTerminal& tt) {
    tt.line.onWrite = [this, &tt](std::string_view) {
      if (answers >= 400) return;
      ++answers;
      if (pressed) ++afterKey;
      Bytes wire;
      AppendHexHeader(wire, PositionHeader(Frame::ZCOMMAND, 0));
      tt.line.Queue(std::string_view(reinterpret_cast<const char*>(wire.data()), wire.size()));
      if (answers == 5 && press) {
        press(tt.console);
        pressed = true;
        pressedAtMs = tt.clock.NowMs();
      }
    };
  }
  std::function<void(FakeConsole&)> press;
  int answers = 0;
  int afterKey = 0;  // answers given after the key was pressed
  bool pressed = false;
  std::int64_t pressedAtMs = 0;
};

// The key is read before the far end has said much more, and the
// download ends within a short virtual time of it, whatever it says.
TEST_F(ZmodemTest, EscEndsADownloadFromASenderThatAnswersOnlyWithCommands) {
  CommandLoopSender sender(tt);
  sender.press = [](FakeConsole& k) { k.Key(key::Esc); };
  EXPECT_EQ(Receive(), result::Cancelled);
  EXPECT_TRUE(sender.pressed);
  EXPECT_LE(sender.afterKey, 16);
  EXPECT_LE(tt.clock.NowMs() - sender.pressedAtMs, 200);
  EXPECT_NE(tt.line.sent.find(std::string(8, '\x18')), std::string::npos);
}

TEST_F(ZmodemTest, ASenderThatOnlySendsCommandsIsGivenUpOn) {
  CommandLoopSender sender(tt);
  EXPECT_EQ(Receive(), result::NakedBlocks);
  EXPECT_LT(sender.answers, 30);
}

// Alt-X in the middle of a download: it is cancelled as by ESC, the
// window closes without the tune, and the program ends.
TEST_F(ZmodemTest, AltXCancelsTheDownloadThenEndsTheProgram) {
  CommandLoopSender sender(tt);
  sender.press = [](FakeConsole& k) { k.Extended(scan::AltX); };
  ZmodemReceive(tt.t);
  EXPECT_LE(sender.afterKey, 16);
  EXPECT_NE(tt.line.sent.find(std::string(8, '\x18')), std::string::npos);
  EXPECT_FALSE(tt.t.core.TerminalRunning);
  EXPECT_TRUE(tt.speaker.tones.empty());
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(ZmodemTest, AltXDuringTheEndTuneEndsTheProgramAfterIt) {
  ZmodemPeerSender peer(tt.line);
  peer.files = {{"TUNE.DAT", Pattern(100)}};
  peer.Open();
  tt.console.whenEmpty = [this](FakeConsole& k) {
    // The first key look of the tune.
    if (tt.t.screen.depth > 0 && !tt.speaker.tones.empty() && tt.t.core.TerminalRunning && k.codes.empty() &&
        !typed) {
      k.Extended(scan::AltX);
      typed = true;
    }
  };
  ZmodemReceive(tt.t);
  EXPECT_TRUE(typed);
  EXPECT_EQ(dir.Read("TUNE.DAT"), Text(Pattern(100)));
  EXPECT_FALSE(tt.t.core.TerminalRunning);
  EXPECT_LT(tt.speaker.tones.size(), 90u);
  EXPECT_EQ(tt.t.screen.depth, 0);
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
    k.Key(key::Esc);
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
