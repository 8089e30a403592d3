#pragma once
// A terminal where a macro runs against scripted game text: the line open,
// the terminal window selected in normal colours, and a bound on virtual
// time so that a macro left waiting fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "macros/macro_wait.h"
#include "fakes/recording_speaker.h"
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

  // Presses Alt-Q once virtual time passes ms, so that a macro left
  // waiting or repeating itself ends and the test can look at what it sent.
  void AltQAfterMs(std::int64_t ms) {
    tt.console.whenEmpty = [this, ms, pressed = false](FakeConsole& c) mutable {
      if (pressed || tt.clock.nowMs < ms) return;
      pressed = true;
      c.Extended(scan::AltQ);
    };
  }

  // Presses Alt-Q, once, when `when` first holds at a read of the line
  // (while the macro pauses or waits).
  void AltQWhenRead(std::function<bool()> when) {
    tt.line.beforeRead = [this, when = std::move(when), pressed = false]() mutable {
      if (pressed || !when()) return;
      pressed = true;
      tt.console.Extended(scan::AltQ);
    };
  }

  TestTerminal tt;
  MacroWait w{tt.t};
};

}  // namespace corvane::testing
