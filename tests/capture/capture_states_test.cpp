// The four states of a capture file (capturing or not, a disk file or
// not), the block writes, and what each key leaves on disk.

#include <gtest/gtest.h>

#include <filesystem>

#include "capture/capture.h"
#include "support/capture_fixture.h"
#include "core/terminal.h"
#include "screen/windows.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::CaptureFixture;

constexpr std::string_view kClosed = "<<< Buffer Closed >>>";
constexpr std::string_view kOpen = "  <<< Buffer Open >>>  ";

struct CaptureStates : CaptureFixture {
  CaptureStates() { t.ansi.AnsiEnabled = false; }  // every byte shown, none interpreted
  CaptureBuffer& file1() { return CaptureFile(t, 1); }
  std::uintmax_t SizeOf(const char* name) { return std::filesystem::file_size(dir.path() / name); }
};

TEST_F(CaptureStates, FullBufferWithoutFileStopsOnceAndKeepsItsFifteenThousandBytes) {
  answers = {"\r"};  // no disk file: the buffer collects in memory
  OpenCapture(t, 1);
  const std::string sent = Bytes(15001);
  Receive(sent);

  EXPECT_FALSE(file1().capturing);
  EXPECT_EQ(file1().count, 15000);
  EXPECT_EQ(console.FramesShowing(kClosed), 1);

  // F2 on a full buffer: no open message, no capturing; the name is still
  // asked for because no file is attached.
  const int opensBefore = console.FramesShowing(kOpen);
  answers = {"\r"};
  OpenCapture(t, 1);
  EXPECT_EQ(console.FramesShowing(kOpen), opensBefore);
  EXPECT_FALSE(file1().capturing);
  Receive("more");
  EXPECT_EQ(file1().count, 15000);

  answers = {"FULL.TXT\r"};
  SaveCapture(t, 1);
  EXPECT_EQ(dir.Read("FULL.TXT"), sent.substr(0, 15000));
  EXPECT_EQ(file1().count, 0);
}

TEST_F(CaptureStates, AttachedFileIsWrittenInBlocksOfTwelveThousand) {
  answers = {"CAP.TXT\r"};
  OpenCapture(t, 1);
  ASSERT_TRUE(file1().attached);
  const std::string sent = Bytes(12500, 3);

  Receive(sent.substr(0, 11999));
  EXPECT_EQ(SizeOf("CAP.TXT"), 0u);
  Receive(sent.substr(11999, 1));
  EXPECT_EQ(dir.Read("CAP.TXT"), sent.substr(0, 12000));
  EXPECT_EQ(file1().count, 0);

  Receive(sent.substr(12000));
  EXPECT_EQ(SizeOf("CAP.TXT"), 12000u);
  SaveCapture(t, 1);
  EXPECT_EQ(dir.Read("CAP.TXT"), sent);
  EXPECT_FALSE(file1().attached);
  // Around the final write the remote system was asked to pause.
  EXPECT_EQ(tt.line.TakeSent(), "\x13\x11");
}

TEST_F(CaptureStates, CloseThenOpenResumesTheSameFileWithoutAsking) {
  answers = {"CAP.TXT\r"};
  OpenCapture(t, 1);
  Receive("abc");
  CloseCapture(t, 1);
  EXPECT_FALSE(file1().capturing);
  EXPECT_TRUE(file1().attached);
  Receive("not kept");
  const std::size_t questions = asked.size();
  OpenCapture(t, 1);  // no answers queued: a question would find none
  EXPECT_EQ(asked.size(), questions);
  Receive("def");
  SaveCapture(t, 1);
  EXPECT_EQ(dir.Read("CAP.TXT"), "abcdef");
}

TEST_F(CaptureStates, CaptureInMemoryThenSaveAsksForAName) {
  answers = {"\r"};
  OpenCapture(t, 1);
  EXPECT_NE(asked.back().find(" Name for Disk Buffer File?"), std::string::npos);
  EXPECT_TRUE(file1().capturing);
  EXPECT_FALSE(file1().attached);
  Receive("in memory\r\n");

  answers = {"MEM.TXT\r"};
  SaveCapture(t, 1);
  EXPECT_NE(asked.back().find(" Name for Buffer File?"), std::string::npos);
  EXPECT_EQ(dir.Read("MEM.TXT"), "in memory\r\n");
  EXPECT_FALSE(file1().capturing);
}

TEST_F(CaptureStates, SaveOfAnEmptyBufferStillCreatesAnEmptyFile) {
  dir.Write("OLD.TXT", "previous contents");
  answers = {"OLD.TXT\r"};
  SaveCapture(t, 1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "OLD.TXT"));
  EXPECT_EQ(SizeOf("OLD.TXT"), 0u);
}

TEST_F(CaptureStates, SaveGivenUpKeepsTheBuffer) {
  answers = {"\r"};
  OpenCapture(t, 1);
  Receive("kept");
  answers = {"\r"};
  SaveCapture(t, 1);
  EXPECT_EQ(file1().count, 4);
  EXPECT_FALSE(file1().capturing);
}

TEST_F(CaptureStates, AnUnusableNameIsAskedForAgain) {
  answers = {"no/such/dir/CAP.TXT\r", "CAP.TXT\r"};
  OpenCapture(t, 1);
  EXPECT_NE(asked.back().find(" Invalid Filename.  New Name for Buffer File?"), std::string::npos);
  EXPECT_TRUE(file1().attached);

  CaptureBuffer& two = CaptureFile(t, 2);
  answers = {"no/such/dir/CIM.TXT\r", "\r"};
  OpenCapture(t, 2, "no/such/dir/CIM.TXT");
  EXPECT_FALSE(two.attached);
  EXPECT_TRUE(two.capturing);  // in memory
}

TEST_F(CaptureStates, ATypedNameIsUsedAsTypedInTheHostsCharacters) {
  // Typed on the PC screen: e-acute is code 130 there, UTF-8 on the host.
  // Characters a shell would act on are just characters.
  answers = {"caf\x82 $(x);*.txt\r"};
  SaveCapture(t, 1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "caf\u00e9 $(x);*.txt"));
}

TEST_F(CaptureStates, EscapeSequencesAreCapturedAsReceived) {
  t.ansi.AnsiEnabled = true;
  answers = {"ANSI.TXT\r"};
  OpenCapture(t, 1);
  const std::string sent = "\x1b[1;33mYellow\x1b[0m plain\r\n\x1b[2J";
  Receive(sent);
  SaveCapture(t, 1);
  EXPECT_EQ(dir.Read("ANSI.TXT"), sent);
}

TEST_F(CaptureStates, HooksInstalledTwiceStillCaptureEachByteOnce) {
  InstallCaptureHooks(t);
  answers = {"\r"};
  OpenCapture(t, 1);
  Receive("once");
  EXPECT_EQ(file1().count, 4);
}

TEST_F(CaptureStates, MessagesAreDrawnInTheirColoursAndTheScreenComesBack) {
  Receive("before");
  const std::string before = ScreenText();
  const int column = CursorColumn(t.screen), row = CursorRow(t.screen);
  answers = {"\r"};
  OpenCapture(t, 1);
  CloseCapture(t, 1);

  struct Case {
    std::string_view text;
    int attribute;
  };
  for (Case c : {Case{kOpen, 0x4F}, Case{kClosed, 0x1E}}) {
    SCOPED_TRACE(std::string(c.text));
    const ScreenModel* shown = console.FirstShowing(c.text);
    ASSERT_NE(shown, nullptr);
    // Rows 9 to 11 of the terminal window are rows 10 to 12 of the screen.
    const std::string blanks(c.text.size(), ' ');
    EXPECT_EQ(testing::RowOf(*shown, 10).substr(9, c.text.size()), blanks);
    EXPECT_EQ(testing::RowOf(*shown, 11).substr(9, c.text.size()), c.text);
    EXPECT_EQ(testing::RowOf(*shown, 12).substr(9, c.text.size()), blanks);
    EXPECT_EQ(shown->at(10, 11).attr, c.attribute);
  }
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(CursorColumn(t.screen), column);
  EXPECT_EQ(CursorRow(t.screen), row);
  EXPECT_EQ(t.screen.attribute, 0x0F);
}

TEST_F(CaptureStates, CaptureFileTwoTakesOnlyWhatTheEngineShowsIt) {
  OpenCapture(t, 2, "CIM.TXT");
  EXPECT_TRUE(asked.empty());  // the preset name needs no question
  EXPECT_EQ(console.FramesShowing("  <<< Buffer 2 Open >>>  "), 1);
  Receive("not for file 2");
  for (char c : std::string("shown text")) CaptureShownByte(t, static_cast<std::uint8_t>(c));
  SaveCapture(t, 2);
  EXPECT_EQ(dir.Read("CIM.TXT"), "shown text");
}

TEST_F(CaptureStates, ShellOutWritesAttachedBuffersAndKeepsTheirFilesOpen) {
  answers = {"CAP.TXT\r"};
  OpenCapture(t, 1);
  Receive("before the run");
  answers = {"\r"};
  OpenCapture(t, 2);  // capture file 2 in memory only
  for (char c : std::string("memory")) CaptureShownByte(t, static_cast<std::uint8_t>(c));

  PrepareCapturesForShell(t);
  EXPECT_EQ(dir.Read("CAP.TXT"), "before the run");
  InitCaptures(t);
  EXPECT_TRUE(file1().attached);
  EXPECT_TRUE(file1().capturing);
  EXPECT_EQ(file1().count, 0);
  // Nothing else holds what an unattached buffer captured: it stays.
  EXPECT_EQ(CaptureFile(t, 2).count, 6);

  Receive(" and after");
  ShutdownCaptures(t);
  EXPECT_EQ(dir.Read("CAP.TXT"), "before the run and after");
  EXPECT_FALSE(file1().attached);
}

}  // namespace
}  // namespace corvane
