// The text upload: paced by the main loop, stopped by Ctrl-Z, held by XOFF.

#include <gtest/gtest.h>

#include "capture/capture.h"
#include "capture/text_upload.h"
#include "support/capture_fixture.h"
#include "core/main_loop.h"
#include "core/terminal.h"

namespace corvane {
namespace {

using testing::CaptureFixture;

struct Upload : CaptureFixture {
  // The name plus Enter answers the upload's file prompt, and the upload must be running before
  // the test goes on.
  void Start(const std::string& name) {
    answers = {name + "\r"};
    StartTextUpload(t);
    ASSERT_TRUE(UploadActive(t));
  }
  // Idle passes until the upload ends; what went out on the line.
  std::string SendAll() {
    // The cap of 100000 passes makes an upload that never ends fail the test rather than hang it.
    for (int i = 0; i < 100000 && UploadActive(t); ++i) MainLoopPass(t);
    return tt.line.TakeSent();
  }
};

TEST_F(Upload, OneCharacterPerPassThatReceivedNothing) {
  dir.Write("UP.TXT", "abc");
  Start("UP.TXT");
  tt.line.Queue("xy");
  // A pass that receives a byte sends nothing. So with "xy" queued, two passes go to receiving,
  // and "a" only leaves on the third.
  MainLoopPass(t);  // receives x
  MainLoopPass(t);  // receives y
  EXPECT_EQ(tt.line.sent, "");
  MainLoopPass(t);
  EXPECT_EQ(tt.line.sent, "a");
  tt.line.Queue("z");
  MainLoopPass(t);  // receives z: the upload waits
  EXPECT_EQ(tt.line.sent, "a");
  MainLoopPass(t);
  EXPECT_EQ(tt.line.sent, "ab");
}

TEST_F(Upload, FileIsSentAsItStandsUpToItsEndOrACtrlZ) {
  struct Case {
    std::string contents;
    std::string sent;
  };
  // Bytes go out unchanged, with bare line feeds and high bytes kept as they are. A Ctrl-Z (0x1A)
  // ends the upload and is itself never sent. An empty file ends at once.
  const Case cases[] = {
      {"line one\r\nline two\r\n", "line one\r\nline two\r\n"},
      {"bare\nfeeds\n\xe9\x80", "bare\nfeeds\n\xe9\x80"},
      {"before\x1a" "after", "before"},
      {"\x1a", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    dir.Write("UP.TXT", c.contents);
    Start("UP.TXT");
    EXPECT_EQ(SendAll(), c.sent);
    EXPECT_FALSE(UploadActive(t));
  }
}

TEST_F(Upload, XoffHoldsTheUploadUntilXonWhileTheLoopGoesOn) {
  dir.Write("UP.TXT", "abc");
  // 19 is XOFF. With no upload running it sets no hold, so the upload started next is not held by
  // it.
  FollowUploadFlowControl(t, 19);  // no upload yet: nothing is held
  Start("UP.TXT");
  const std::int64_t started = tt.clock.nowMs;
  tt.line.Queue("\x13");
  MainLoopPass(t);  // receives XOFF
  // The simulated clock has not moved, so receiving XOFF did not make the pass wait.
  EXPECT_EQ(tt.clock.nowMs, started) << "the loop itself does not stop";
  for (int i = 0; i < 5; ++i) MainLoopPass(t);
  EXPECT_EQ(tt.line.sent, "");
  tt.line.Queue("\x11");
  MainLoopPass(t);  // receives XON
  MainLoopPass(t);
  EXPECT_EQ(tt.line.sent, "a");
}

TEST_F(Upload, XoffWithoutXonHoldsTheUploadForFiveSecondsAtMost) {
  dir.Write("UP.TXT", "abc");
  Start("UP.TXT");
  tt.line.Queue("\x13");
  MainLoopPass(t);
  // One millisecond short of kXoffHoldMs the upload is still held. At exactly kXoffHoldMs it sends
  // again with no XON.
  tt.clock.Advance(kXoffHoldMs - 1);
  MainLoopPass(t);
  EXPECT_EQ(tt.line.sent, "");
  tt.clock.Advance(1);
  MainLoopPass(t);
  EXPECT_EQ(tt.line.sent, "a");
}

TEST_F(Upload, KeysAreReadWhileXoffsKeepComing) {
  dir.Write("UP.TXT", "abc");
  Start("UP.TXT");
  tt.line.Queue(std::string(30, '\x13'));
  t.core.TerminalRunning = true;
  console.Extended(scan::AltX);
  const std::int64_t typedAt = tt.clock.nowMs;
  // The limit bounds the simulated clock at ten minutes. A loop that keeps honouring the stream of
  // thirty XOFFs then ends, and the check below fails instead of the test hanging.
  tt.clock.limitMs = typedAt + 600'000;
  MainLoop(t);
  EXPECT_LT(tt.clock.nowMs - typedAt, 200) << "Alt-X waited on the far end's XOFFs";
}

TEST_F(Upload, WaitsForALineThatTakesNothingWithoutFillingTheQueue) {
  dir.Write("UP.TXT", std::string(1000, 'u'));
  Start("UP.TXT");
  // With writeRoom at 0 the line takes nothing. Two thousand passes must not push the send ring
  // past kSendRingSize. Once room returns, all 1000 bytes must come out, none dropped.
  tt.line.writeRoom = 0;
  for (int i = 0; i < 2000; ++i) MainLoopPass(t);
  EXPECT_LE(t.serial.send.count, kSendRingSize);
  EXPECT_TRUE(UploadActive(t)) << "held, not lost";
  tt.line.writeRoom = SIZE_MAX;
  EXPECT_EQ(SendAll(), std::string(1000, 'u'));
}

TEST_F(Upload, AnUnreadableNameIsAskedForAgainAndEmptyGivesUp) {
  dir.Write("UP.TXT", "x");
  // A missing file and "." (a directory) are each refused and asked for again.
  answers = {"MISSING.TXT\r", ".\r", "UP.TXT\r"};
  StartTextUpload(t);
  EXPECT_NE(asked.back().find(" Invalid Filename.  New Name for Upload File?"), std::string::npos);
  EXPECT_TRUE(UploadActive(t));
  EXPECT_EQ(SendAll(), "x");

  // After a refusal, an empty answer gives up and no upload starts.
  answers = {"MISSING.TXT\r", "\r"};
  StartTextUpload(t);
  EXPECT_FALSE(UploadActive(t));
}

TEST_F(Upload, ANewUploadReplacesTheRunningOne) {
  dir.Write("ONE.TXT", "1111");
  dir.Write("TWO.TXT", "22");
  Start("ONE.TXT");
  MainLoopPass(t);
  Start("TWO.TXT");
  // One pass sent ONE.TXT's first "1". The new upload then drops the rest of ONE.TXT, giving
  // "122".
  EXPECT_EQ(SendAll(), "122");
}

TEST_F(Upload, ShutDownEndsAnUpload) {
  dir.Write("UP.TXT", "abc");
  Start("UP.TXT");
  // Shutting the captures down also stops the upload, so the next pass sends nothing.
  ShutdownCaptures(t);
  EXPECT_FALSE(UploadActive(t));
  MainLoopPass(t);
  EXPECT_EQ(tt.line.sent, "");
}

}  // namespace
}  // namespace corvane
