// The capture-on mark at the end of the status line's labels: there while
// a capture file records, gone once none does, and never written over a
// macro's title.
#include <gtest/gtest.h>

#include <string>

#include "capture/capture.h"
#include "capture/capture_mark.h"
#include "core/main_loop.h"
#include "screen/windows.h"
#include "support/capture_fixture.h"

namespace corvane::testing {
namespace {

struct CaptureMark : CaptureFixture {
  CaptureMark() {
    SelectWindow(t.screen, StatusLine);
    DrawLabelBar(t.screen, StatusLabels());
    SelectWindow(t.screen, TerminalWindow);
  }
  std::string Mark() const { return tt.Row(1).substr(kCaptureMarkColumn - 1, kCaptureMark.size()); }
  void Idle() { MainLoopPass(t); }
};

TEST_F(CaptureMark, ShowsWhileEitherCaptureRecords) {
  const std::string labels = tt.Row(1);
  Idle();
  EXPECT_EQ(tt.Row(1), labels) << "no capture: the labels as drawn";

  answers = {"CAP.TXT\r"};
  OpenCapture(t, 1);
  Idle();
  EXPECT_EQ(Mark(), "\x07" "CAP");
  EXPECT_EQ(tt.Attr(kCaptureMarkColumn, 1), (colour::Blue << 4) | colour::LightRed);
  EXPECT_EQ(tt.Row(1).substr(0, kCaptureMarkColumn - 1), labels.substr(0, kCaptureMarkColumn - 1));

  CloseCapture(t, 1);  // paused: not recording
  Idle();
  EXPECT_EQ(tt.Row(1), labels);

  t.capture.files[1].capturing = true;  // the CIM capture's file
  Idle();
  EXPECT_EQ(Mark(), "\x07" "CAP");
  t.capture.files[1].capturing = false;
  Idle();
  EXPECT_EQ(tt.Row(1), labels);
}

TEST_F(CaptureMark, AMacroTitleIsLeftAlone) {
  answers = {"\r"};
  OpenCapture(t, 1);
  SelectWindow(t.screen, StatusLine);
  ClearWindow(t.screen);
  WriteText(t.screen, std::string(79, '='));
  SelectWindow(t.screen, TerminalWindow);
  const std::string title = tt.Row(1);
  Idle();
  EXPECT_EQ(tt.Row(1), title);
}

}  // namespace
}  // namespace corvane::testing
