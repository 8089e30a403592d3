#pragma once
// A terminal on fakes with its window set up as the main loop has it, and
// received bytes fed through the real receive path.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ansi/interpreter.h"
#include "core/events.h"
#include "core/main_loop.h"
#include "support/test_terminal.h"

namespace corvane::testing {

class AnsiTest : public ::testing::Test {
 protected:
  AnsiTest() {
    tt.OpenLine();
    SetWindow(tt.t.screen, 1, 2, 80, 25);  // the terminal window
    SetTextColour(tt.t.screen, colour::White);
    SetBackground(tt.t.screen, colour::Black);
  }

  // Queues the bytes and lets the main loop take them until none is left
  // and no sequence waits for more (the loop's waits pass in virtual time).
  void Receive(std::string_view bytes) {
    tt.line.Queue(bytes);
    for (;;) {
      while (MainLoopPass(tt.t)) {
      }
      if (!EscapePending(tt.t)) return;
      IdleWait(tt.t, 100);
    }
  }

  Screen& screen() { return tt.t.screen; }
  int column() const { return CursorColumn(tt.t.screen); }
  int row() const { return CursorRow(tt.t.screen); }
  int attribute() const { return tt.t.screen.attribute; }
  // A cell of the terminal window (window coordinates).
  const Cell& cell(int c, int r) const { return tt.t.screen.model.at(c, r + 1); }

  TestTerminal tt;
};

// "\e[1;34m" style literals read better in tables than "\x1b".
inline std::string Esc(std::string_view rest) { return "\x1b" + std::string(rest); }

}  // namespace corvane::testing
