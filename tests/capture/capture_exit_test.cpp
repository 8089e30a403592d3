// However the program ends, a capture file holds every byte its buffer
// was given, once.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "capture/capture.h"
#include "support/capture_fixture.h"
#include "core/events.h"
#include "core/terminal.h"
#include "platform/exit_chain.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::CaptureFixture;

struct CaptureExit : CaptureFixture {
  // The dying copy is a fork: it works in this fixture's directory.
  CaptureExit() { t.ansi.AnsiEnabled = false; }
  void Attach(int fileNumber, const std::string& name) {
    answers = {name + "\r"};
    OpenCapture(t, fileNumber);
    ASSERT_TRUE(CaptureFile(t, fileNumber).attached);
  }
};

TEST_F(CaptureExit, TerminationSignalWritesWhatTheBufferHolds) {
  const std::string sent = Bytes(20000, 5);  // one block on disk, the rest in memory
  EXPECT_EXIT(
      {
        InstallTerminationHandlers();
        Attach(1, "SIG.TXT");
        Receive(sent);
        std::raise(SIGTERM);
        Pause(t, 100);  // the signal is acted on in the next wait
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
  EXPECT_EQ(dir.Read("SIG.TXT"), sent);
}

TEST_F(CaptureExit, RunTimeErrorElsewhereStillWritesBothFiles) {
  EXPECT_EXIT(
      {
        Attach(1, "ONE.TXT");
        Attach(2, "TWO.TXT");
        Receive("for file one");
        for (char c : std::string("for file two")) CaptureShownByte(t, static_cast<std::uint8_t>(c));
        RunTimeError("something else failed");
      },
      ::testing::ExitedWithCode(2), "something else failed");
  EXPECT_EQ(dir.Read("ONE.TXT"), "for file one");
  EXPECT_EQ(dir.Read("TWO.TXT"), "for file two");
}

TEST_F(CaptureExit, NothingIsWrittenTwice) {
  EXPECT_EXIT(
      {
        Attach(1, "SAVED.TXT");
        Receive("saved once");
        SaveCapture(t, 1);
        Attach(1, "SHUT.TXT");
        Receive("shut once");
        ShutdownCaptures(t);
        ExitProgram(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.Read("SAVED.TXT"), "saved once");
  EXPECT_EQ(dir.Read("SHUT.TXT"), "shut once");
}

}  // namespace
}  // namespace corvane
