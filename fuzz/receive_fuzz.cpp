// Arbitrary bytes from the remote system through the receive path: the main
// loop with the ANSI interpreter on, then off. After every byte the screen
// outside the terminal window must be untouched and the cursor inside the
// window and its limits; the sanitizers catch everything else.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "ansi/interpreter.h"
#include "core/main_loop.h"
#include "core/terminal.h"
#include "fakes/fake_console.h"
#include "fakes/loop_line.h"
#include "fakes/recording_speaker.h"
#include "fakes/virtual_clock.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "receive invariant broken: %s\n", what);
  std::abort();
}

void Check(const Terminal& t, const Cells& before) {
  const Screen& s = t.screen;
  const Window& w = s.window;
  if (w.left != 1 || w.top != 2 || w.right != kScreenColumns || w.bottom != kScreenRows)
    Fail("the terminal window is no longer current");
  const ScreenModel& m = s.model;
  if (m.cursorColumn < w.left || m.cursorColumn > w.right || m.cursorRow < w.top ||
      m.cursorRow > w.bottom)
    Fail("cursor outside the terminal window");
  const int column = CursorColumn(s);
  const int row = CursorRow(s);
  if (column < t.ansi.minColumn || column > t.ansi.maxColumn || row < t.ansi.minRow ||
      row > t.ansi.maxRow)
    Fail("cursor outside its limits");
  for (int c = 1; c <= kScreenColumns; ++c)
    if (!(m.at(c, StatusLine) == before[static_cast<std::size_t>(c - 1)]))
      Fail("the status line was written");
  if (s.depth != 0) Fail("a saved screen was left on the stack");
}

void Run(std::span<const std::uint8_t> input, bool ansi) {
  LoopLine line;
  FakeConsole console;
  VirtualClock clock;
  RecordingSpeaker speaker{&clock};
  Terminal t{Host{nullptr, &console, &clock, &speaker}};
  t.serial.lineFor = [&](int) -> Line* { return &line; };
  OpenPort(t.serial, 1);
  SelectWindow(t.screen, StatusLine);
  DrawLabelBar(t.screen, StatusLabels());
  SelectWindow(t.screen, TerminalWindow);
  SetNormalColours(t.screen);
  SetCursorLimits(t, 1, 1, 80, 24);
  t.ansi.AnsiEnabled = ansi;
  const Cells before = t.screen.model.cells;

  // One byte at a time, whenever the program looks at the line: the
  // check runs between any two bytes, inside a sequence too.
  std::size_t next = 0;
  line.beforeRead = [&] {
    Check(t, before);
    if (next < input.size()) line.Queue(input[next++]);
  };
  while (MainLoopPass(t)) {
  }
  if (next != input.size()) Fail("the loop stopped before the input ended");
  Check(t, before);
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> input(data, size);
  corvane::Run(input, true);
  corvane::Run(input, false);
  return 0;
}
