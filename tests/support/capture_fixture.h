#pragma once
// A terminal on fakes in a fresh current directory, with the capture hooks
// wired into the main loop as start-up wires them, a console that keeps
// every frame it was asked to show, and answers typed whenever the
// program waits for a key.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_console.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::testing {

class FrameConsole : public FakeConsole {
 public:
  void Show(const ScreenModel& model) override;
  // How many frames showed text somewhere.
  int FramesShowing(std::string_view text) const;
  // The first frame that showed text (nullptr: none).
  const ScreenModel* FirstShowing(std::string_view text) const;
  // Whether any frame showed text.
  bool Showed(std::string_view text) const { return FirstShowing(text) != nullptr; }
  std::vector<std::string> frames;  // 25 rows, each ending in '\n'
  std::vector<ScreenModel> models;
};

struct CaptureFixture : ::testing::Test {
  TempDir dir;
  TestTerminal tt;
  FrameConsole console;
  Terminal& t = tt.t;
  // Typed, one entry each time the program finds no key waiting.
  std::deque<std::string> answers;
  // The screen at each of those moments.
  std::vector<std::string> asked;

  CaptureFixture();
  // Hands bytes to the line and runs the main loop until it took them all.
  void Receive(std::string_view bytes);
  // The whole screen as text, 25 rows each ending in '\n'.
  std::string ScreenText() const;
};

// The text of a row of a model (absolute, 1-based).
std::string RowOf(const ScreenModel& m, int row);

// n bytes of every value, in a pattern that does not repeat within 251.
std::string Bytes(std::size_t n, unsigned seed = 0);

}  // namespace corvane::testing
