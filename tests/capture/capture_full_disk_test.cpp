// A disk that takes no more stops the capture, not the game: the bytes
// written stay in the file, the buffer keeps the rest, the player is told
// why and the terminal goes on.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "capture/capture.h"
#include "core/terminal.h"
#include "support/capture_fixture.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::CaptureFixture;

// Files of this process may not grow past `bytes` while it lives: a file
// that takes part of a write and refuses the rest, as a disk that fills up.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

struct CaptureFullDisk : CaptureFixture {
  CaptureFullDisk() { t.ansi.AnsiEnabled = false; }
  void Attach(int fileNumber, const std::string& name) {
    answers = {name + "\r"};
    OpenCapture(t, fileNumber);
    ASSERT_TRUE(CaptureFile(t, fileNumber).attached);
  }
  std::string Held(int fileNumber) {
    const CaptureBuffer& b = CaptureFile(t, fileNumber);
    return std::string(b.data.begin(), b.data.begin() + b.count);
  }
};

TEST_F(CaptureFullDisk, AFullDiskStopsTheCaptureAndTheGameGoesOn) {
  ASSERT_TRUE(std::filesystem::exists("/dev/full"));
  Attach(2, "TWO.TXT");
  for (char c : std::string("kept")) CaptureShownByte(t, static_cast<std::uint8_t>(c));
  Attach(1, "/dev/full");
  const std::string block = Bytes(12000);
  Receive(block);

  const CaptureBuffer& one = CaptureFile(t, 1);
  EXPECT_FALSE(one.capturing);
  EXPECT_FALSE(one.attached);
  EXPECT_EQ(Held(1), block) << "the buffer keeps what the disk did not take";
  EXPECT_TRUE(console.Showed("Capture stopped: /dev/full: No space left on device"));
  EXPECT_TRUE(CaptureFile(t, 2).attached) << "the other capture is not touched";

  Receive("\r\nCommand [TL=00:00:00]");
  EXPECT_NE(ScreenText().find("Command [TL=00:00:00]"), std::string::npos);
  EXPECT_EQ(Held(1), block) << "nothing more is captured once stopped";

  // F4 then saves the buffer somewhere that has room.
  answers = {"SAVED.TXT\r"};
  SaveCapture(t, 1);
  EXPECT_EQ(dir.Read("SAVED.TXT"), block);
  EXPECT_EQ(CaptureFile(t, 1).count, 0);
}

TEST_F(CaptureFullDisk, WhatReachedTheDiskStaysAndTheRestStaysInTheBuffer) {
  const std::string sent = Bytes(26000, 3);
  {
    FileSizeLimit limit(20000);
    Attach(1, "CAP.TXT");
    Receive(sent);
  }
  // The first block went whole; of the second, the disk took 8,000 bytes.
  EXPECT_EQ(dir.Read("CAP.TXT"), sent.substr(0, 20000));
  EXPECT_EQ(Held(1), sent.substr(20000, 4000));
  EXPECT_FALSE(CaptureFile(t, 1).attached);
  EXPECT_TRUE(console.Showed("Capture stopped: CAP.TXT: File too large"));

  answers = {"REST.TXT\r"};
  SaveCapture(t, 1);
  EXPECT_EQ(dir.Read("CAP.TXT") + dir.Read("REST.TXT"), sent.substr(0, 24000))
      << "nothing lost, nothing twice";
}

TEST_F(CaptureFullDisk, AFileRemovedWhileCapturingStopsTheCapture) {
  Attach(1, "GONE.TXT");
  std::filesystem::remove("GONE.TXT");
  const std::string block = Bytes(12000);
  Receive(block);
  EXPECT_FALSE(CaptureFile(t, 1).attached);
  EXPECT_EQ(Held(1), block);
  EXPECT_TRUE(console.Showed("GONE.TXT: the file was removed"));
}

TEST_F(CaptureFullDisk, SavingToAFullDiskKeepsTheBufferForAnotherTry) {
  answers = {"\r"};
  OpenCapture(t, 1);
  Receive("nowhere to go");
  answers = {"/dev/full\r"};
  SaveCapture(t, 1);
  EXPECT_TRUE(console.Showed("Save failed: /dev/full: No space left on device"));
  EXPECT_EQ(Held(1), "nowhere to go");

  answers = {"THERE.TXT\r"};
  SaveCapture(t, 1);
  EXPECT_EQ(dir.Read("THERE.TXT"), "nowhere to go");
}

TEST_F(CaptureFullDisk, SavingAnAttachedFileToAFullDiskKeepsTheRest) {
  Attach(1, "/dev/full");
  Receive("the tail");
  SaveCapture(t, 1);
  EXPECT_FALSE(CaptureFile(t, 1).attached);
  EXPECT_EQ(Held(1), "the tail");
  EXPECT_TRUE(console.Showed("Capture stopped: /dev/full"));
}

}  // namespace
}  // namespace corvane
