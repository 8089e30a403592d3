#include "macros/cim.h"

#include <string>

#include "capture/capture.h"
#include "core/terminal.h"
#include "sectors/interrogation_code.h"
#include "macros/macro_wait.h"
#include "macros/steal_display.h"

namespace corvane {
namespace {

constexpr int kCimCapture = 2;
constexpr int kBeforeKeyMs = 1000;

using K = GameLineKind;

struct CimStep {
  int pauseMs;
  std::string_view keys;
  GameLineKind waitFor;
  std::string_view terminator;
};

// Three screens at the command prompt, then into the computer and its
// interrogation mode, whose port ("R") and warp ("I") reports are what the
// capture is for, and back out to the computer prompt.
constexpr CimStep kCimSteps[] = {
    {0, "V", K::CommandPrompt, "?"},
    {kBeforeKeyMs, "G", K::CommandPrompt, "?"},
    {kBeforeKeyMs, "K", K::CommandPrompt, "?"},
    {kBeforeKeyMs, "C", K::ComputerPrompt, "?"},
    {kBeforeKeyMs, "X", K::ComputerPrompt, "?"},
    {kBeforeKeyMs, kInterrogationCode, K::InterrogationPrompt, ":"},
    {kBeforeKeyMs, "R", K::InterrogationPrompt, ":"},
    {kBeforeKeyMs, "I", K::InterrogationPrompt, ":"},
    {kBeforeKeyMs, "Q", K::ComputerPrompt, "?"},
};

}  // namespace

void CimCapture(Terminal& t) {
  if (CaptureFile(t, kCimCapture).attached) {
    ShowSaveBufferFirstBox(t);
    return;
  }
  MacroWait w(t);
  OpenCapture(t, kCimCapture, t.macros.cimFileName);
  for (const CimStep& step : kCimSteps) {
    if (!w.Pause(step.pauseMs) || !w.Send(step.keys)) break;
    if (!w.WaitFor({step.waitFor}, std::string(step.terminator))) break;
  }
  SaveCapture(t, kCimCapture);
  if (w.Pause(kBeforeKeyMs)) w.Send("Q");
}

}  // namespace corvane
