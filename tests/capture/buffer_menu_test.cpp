// F6: the four items run on capture file 1; ESC runs nothing.

#include <gtest/gtest.h>

#include "capture/buffer_menu.h"
#include "capture/capture.h"
#include "capture/text_upload.h"
#include "support/capture_fixture.h"
#include "core/terminal.h"
#include "screen/windows.h"

namespace corvane {
namespace {

using testing::CaptureFixture;

// file1 returns capture buffer 1, the buffer every menu item here acts on.
struct Menu : CaptureFixture {
  CaptureBuffer& file1() { return CaptureFile(t, 1); }
};

// Answers are consumed in order. "O" opens buffer 1 on CAP.TXT, "C" stops capturing and shows the
// closed notice in one frame, "S" writes the captured text and detaches the file, and "U" starts
// uploading UP.TXT.
TEST_F(Menu, OffersTheFourItemsAndRunsTheChosenOne) {
  answers = {"O\r", "CAP.TXT\r"};
  BufferMenu(t);
  EXPECT_NE(asked.front().find("Open Buffer"), std::string::npos);
  EXPECT_NE(asked.front().find("Upload text file"), std::string::npos);
  EXPECT_TRUE(file1().capturing);
  EXPECT_TRUE(file1().attached);

  Receive("captured");
  answers = {"C\r"};
  BufferMenu(t);
  EXPECT_FALSE(file1().capturing);
  EXPECT_EQ(console.FramesShowing("<<< Buffer Closed >>>"), 1);

  answers = {"S\r"};
  BufferMenu(t);
  EXPECT_FALSE(file1().attached);
  EXPECT_EQ(dir.Read("CAP.TXT"), "captured");

  dir.Write("UP.TXT", "up");
  answers = {"U\r", "UP.TXT\r"};
  BufferMenu(t);
  EXPECT_TRUE(UploadActive(t));
}

// ESC at the menu opens no buffer and restores the screen text and the attribute exactly.
TEST_F(Menu, EscapeRunsNothingAndLeavesTheScreenAsItWas) {
  Receive("game text");
  const std::string before = ScreenText();
  answers = {"\x1b"};
  BufferMenu(t);
  EXPECT_FALSE(file1().capturing);
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(t.screen.attribute, 0x0F);
}

// Saving with F4 leaves the window text as it was, while saving through the menu leaves no "text"
// anywhere on the screen.
TEST_F(Menu, SaveFromTheMenuLeavesTheWindowEmptyWhereF4KeepsIt) {
  answers = {"\r"};
  OpenCapture(t, 1);
  Receive("game text");
  const std::string before = ScreenText();
  answers = {"ONE.TXT\r"};
  SaveCapture(t, 1);  // F4
  EXPECT_EQ(ScreenText(), before);

  answers = {"\r"};
  OpenCapture(t, 1);
  Receive("more text");
  answers = {"S\r", "TWO.TXT\r"};
  BufferMenu(t);
  EXPECT_EQ(dir.Read("TWO.TXT"), "more text");
  EXPECT_EQ(ScreenText().find("text"), std::string::npos);
}

}  // namespace
}  // namespace corvane
