/*
 * FrameConsole keeps each frame it shows both as text and as a model at the same index, so a text
 * search over frames leads to the matching model. CaptureFixture points the terminal's host at
 * that console, saves the screen and types the next queued answer each time a key is wanted, and
 * wires the capture hooks as start-up does. Receive feeds bytes through the main loop until they
 * are consumed.
 */
#include "support/capture_fixture.h"

#include "capture/capture.h"
#include "core/main_loop.h"
#include "core/terminal.h"
#include "screen/windows.h"

namespace corvane::testing {
namespace {

// Rows 1 to kScreenRows of columns 1 to kScreenColumns, each cell's character cast to char, every
// row ending in '\n'.
std::string TextOf(const ScreenModel& m) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column)
      out.push_back(static_cast<char>(m.at(column, row).ch));
    out.push_back('\n');
  }
  return out;
}

}  // namespace

void FrameConsole::Show(const ScreenModel& model) {
  FakeConsole::Show(model);
  frames.push_back(TextOf(model));
  models.push_back(model);
}

// The pointer is into models, so a later Show that grows the vector can leave it dangling.
const ScreenModel* FrameConsole::FirstShowing(std::string_view text) const {
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (frames[i].find(text) != std::string::npos) return &models[i];
  return nullptr;
}

std::string RowOf(const ScreenModel& m, int row) {
  std::string out;
  for (int column = 1; column <= kScreenColumns; ++column)
    out.push_back(static_cast<char>(m.at(column, row).ch));
  return out;
}

int FrameConsole::FramesShowing(std::string_view text) const {
  int n = 0;
  for (const std::string& f : frames)
    if (f.find(text) != std::string::npos) ++n;
  return n;
}

CaptureFixture::CaptureFixture() {
  t.host.console = &console;
  console.whenEmpty = [this](FakeConsole& c) {
    // The screen is saved even when no answer is left to type.
    asked.push_back(ScreenText());
    if (answers.empty()) return;
    c.Type(answers.front());
    answers.pop_front();
  };
  tt.OpenLine();
  SelectWindow(t.screen, TerminalWindow);
  SetNormalColours(t.screen);
  ClearWindow(t.screen);
  InstallCaptureHooks(t);
  InitCaptures(t);
}

void CaptureFixture::Receive(std::string_view bytes) {
  tt.line.Queue(bytes);
  while (!tt.line.incoming.empty() || !t.serial.receive.Empty()) MainLoopPass(t);
}

std::string CaptureFixture::ScreenText() const { return TextOf(t.screen.model); }

std::string Bytes(std::size_t n, unsigned seed) {
  std::string out(n, '\0');
  // Values stay within 0 to 250; since 7 and 251 share no factor, any 251 bytes in a row differ:
  // seed 0 gives 0, 7, …, 245, then 1.
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i * 7 + seed) % 251);
  return out;
}

}  // namespace corvane::testing
