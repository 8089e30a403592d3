// The toggles: flip one flag and say so in the status line for a second,
// in whatever colours are in force, then put the screen back.
#include "core/toggles.h"

#include "core/events.h"
#include "core/input_line.h"
#include "core/terminal.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr std::uint8_t kAllBits = 255;
constexpr std::uint8_t kSevenBits = 127;

// The screen and the cursor are as before when it returns; the colours
// are those of the moment (an ANSI colour in force colours the message).
void ShowToggleMessage(Terminal& t, std::string_view message) {
  Screen& s = t.screen;
  Overlay window(s);
  SelectStatusMessage(s);
  ClearWindow(s);
  WriteText(s, message);
  Pause(t, kToggleMessageMs);
}

bool Flip(bool& flag) { return flag = !flag; }

}  // namespace

void ToggleStripping(Terminal& t) {
  // 255 switches stripping on; any other mask counts as on and goes back.
  const bool on = t.core.ReceiveMask == kAllBits;
  t.core.ReceiveMask = on ? kSevenBits : kAllBits;
  ShowToggleMessage(t, on ? " Stripping ON " : " Stripping OFF ");
}

void ToggleAnsi(Terminal& t) {
  ShowToggleMessage(t, Flip(t.ansi.AnsiEnabled) ? " ANSI On " : " ANSI Off ");
}

void ToggleEcho(Terminal& t) {
  ShowToggleMessage(t, Flip(t.core.LocalEcho) ? " ECHO On " : " ECHO Off ");
}

void ToggleDebug(Terminal& t) {
  ShowToggleMessage(t, Flip(t.core.DebugMode) ? " DEBUG On " : " DEBUG Off ");
}

void ToggleInputLine(Terminal& t) {
  const bool on = Flip(t.core.InputLineMode);
  ShowToggleMessage(t, on ? " INPUT LINE Activated " : " INPUT LINE Off ");
  // A pending line survives switching off and comes back on switching on.
  if (on)
    ShowPendingLine(t);
  else
    DrawStatusLine(t.screen);
}

}  // namespace corvane
