#pragma once
// A terminal where a macro runs against scripted game text: the line open,
// the terminal window selected in normal colours, and a bound on virtual
// time so that a macro left waiting fails the test instead of hanging it.

#include <gtest/gtest.h>

#include "macros/macro_wait.h"
#include "platform/recording_speaker.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane::testing {

class MacroTest : public ::testing::Test {
 protected:
  MacroTest() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 10 * 60'000;  // a macro left waiting fails the test
  }

  // The tones sounded so far, rests not counted.
  int Tones() const {
    int n = 0;
    for (const ToneRecord& r : tt.speaker.tones) n += r.hz != 0;
    return n;
  }

  TestTerminal tt;
  MacroWait w{tt.t};
};

}  // namespace corvane::testing
