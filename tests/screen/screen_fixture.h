#pragma once
// A fresh terminal on fakes for the screen toolkit's tests. Running out of
// keys fails the test at once instead of idling in virtual time.

#include <gtest/gtest.h>

#include <string>

#include "support/test_terminal.h"

namespace corvane::testing {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    tt.console.whenEmpty = [](FakeConsole&) { throw KeysExhausted(); };
  }

  Screen& screen() { return tt.t.screen; }
  Terminal& term() { return tt.t; }
  FakeConsole& keys() { return tt.console; }

  // Characters of a row from column `from`, `count` long (absolute).
  std::string Text(int from, int row, int count) const {
    return tt.Row(row).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
  }
  std::uint8_t Ch(int column, int row) const { return tt.t.screen.model.at(column, row).ch; }
  int Attr(int column, int row) const { return tt.Attr(column, row); }

  // Fills the whole screen with one character, so changes stand out.
  void Fill(std::uint8_t c) {
    for (Cell& cell : tt.t.screen.model.cells) cell = Cell{c, 0x07};
  }

  TestTerminal tt;
};

}  // namespace corvane::testing
