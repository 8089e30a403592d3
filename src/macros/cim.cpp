#include "macros/cim.h"

#include <string>

#include "capture/capture.h"
#include "core/events.h"
#include "core/terminal.h"
#include "sectors/interrogation_code.h"
#include "macros/macro_wait.h"
#include "macros/steal_display.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

constexpr int kCimCapture = 2;
constexpr int kBeforeKeyMs = 1000;

struct CimStep {
  int pauseMs;
  std::string_view keys;
  std::string_view waitFor;    // the last word begins with this
  std::string_view terminator;
};

// Three screens at the command prompt, then into the computer and its
// interrogation mode, whose port ("R") and warp ("I") reports are what the
// capture is for, and back out to the computer prompt.
constexpr CimStep kCimSteps[] = {
    {0, "V", "=Help)?", "?"},
    {kBeforeKeyMs, "G", "=Help)?", "?"},
    {kBeforeKeyMs, "K", "=Help)?", "?"},
    {kBeforeKeyMs, "C", "?", "?"},
    {kBeforeKeyMs, "X", "?", "?"},
    {kBeforeKeyMs, kInterrogationCode, ":", ":"},
    {kBeforeKeyMs, "R", ":", ":"},
    {kBeforeKeyMs, "I", ":", ":"},
    {kBeforeKeyMs, "Q", "?", "?"},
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
    if (step.pauseMs > 0) Pause(t, step.pauseMs);
    if (!w.running) break;
    SendString(t.serial, step.keys);
    const std::string terminator(step.terminator);
    while (w.Next(terminator))
      if (w.LastIs(step.waitFor)) break;
    if (!w.running) break;
  }
  SaveCapture(t, kCimCapture);
  if (!w.running) return;
  Pause(t, kBeforeKeyMs);
  SendString(t.serial, "Q");
}

}  // namespace corvane
