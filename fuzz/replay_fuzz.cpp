// Arbitrary bytes as a game script replayed with Alt-G: every character
// through the replay's interpreter (escape sequences read from the file),
// then the same file through the line reader of the text viewer. The
// cursor stays inside the terminal window and its limits, the status line
// is never written, and a line read is never longer than asked.
#include <cstdint>
#include <span>

#include "ansi/interpreter.h"
#include "ansi/replay.h"
#include "ansi/replay_file.h"
#include "fuzz_support.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr const char* kTarget = "replay";

void Check(const Terminal& t, const Cells& before) {
  const Screen& s = t.screen;
  const ScreenModel& m = s.model;
  const Window& w = s.window;
  if (m.cursorColumn < w.left || m.cursorColumn > w.right || m.cursorRow < w.top ||
      m.cursorRow > w.bottom)
    fuzz::Fail(kTarget, "cursor outside the terminal window");
  for (int c = 1; c <= kScreenColumns; ++c)
    if (!(m.at(c, StatusLine) == before[static_cast<std::size_t>(c - 1)]))
      fuzz::Fail(kTarget, "the status line was written");
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("GAME.LOG", std::span<const std::uint8_t>(data, size));

  fuzz::FuzzTerminal ft;
  Terminal& t = ft.t;
  SelectWindow(t.screen, StatusLine);
  DrawLabelBar(t.screen, StatusLabels());
  SelectWindow(t.screen, TerminalWindow);
  SetNormalColours(t.screen);
  SetCursorLimits(t, 1, 1, 80, 24);
  const Cells before = t.screen.model.cells;

  ViewerFile file;
  if (!file.Open("GAME.LOG")) fuzz::Fail(kTarget, "cannot open the script");
  std::uint8_t c;
  while (file.ReadByte(c)) {
    ReplayCharacter(t, file, c);
    Check(t, before);
  }
  if (!ft.line.sent.empty()) fuzz::Fail(kTarget, "a replay sent something to the game");
  file.Close();

  ViewerFile lines;
  if (!lines.Open("GAME.LOG")) fuzz::Fail(kTarget, "cannot open the script again");
  for (int n = 0; n < 100000 && !lines.AtEnd(); ++n)
    if (lines.ReadLine(79).size() > 79) fuzz::Fail(kTarget, "a line longer than asked");
  return 0;
}
