#include "transfer/transfer_window.h"

#include "core/events.h"
#include "core/terminal.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/speaker.h"
#include "screen/boxes.h"
#include "screen/screen.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_status.h"

namespace corvane {
namespace {

constexpr int kFrameColumn = 40, kFrameRow = 4, kFrameWidth = 36, kFrameHeight = 12;
constexpr int kTuneCycles = 30;
constexpr int kToneMs = 100;
constexpr int kRestMs = 200;
constexpr int kLongRestMs = 2000;

// Waits ms milliseconds or until a key is waiting.
void RestUnlessKey(Terminal& t, int ms) {
  Clock& clock = *t.host.clock;
  std::int64_t end = clock.NowMs() + ms;
  for (;;) {
    if (KeyWaiting(t)) return;
    std::int64_t left = end - clock.NowMs();
    if (left <= 0) return;
    transfer::WaitForInput(t, static_cast<int>(left));
  }
}

void Beep(Terminal& t, int hz) {
  if (t.host.speaker != nullptr) t.host.speaker->Tone(hz, kToneMs);
}

}  // namespace

Overlay OpenTransferWindow(Terminal& t) {
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::TerminalNormal);
  SetWindow(s, 1, 1, kScreenColumns, kScreenRows);
  SetTextColour(s, colour::LightGrey);
  SetBackground(s, colour::Blue);
  DrawBox(s, kFrameColumn, kFrameRow, kFrameWidth, kFrameHeight);
  SetTextColour(s, colour::White);
  BlankArea(s, kFrameColumn, kFrameRow, kFrameWidth - 1, kFrameHeight - 1);
  SelectTransferArea(s);
  transfer::BeginKeyWatch(t);
  return window;
}

void PlayEndTune(Terminal& t) {
  // A key ends the cycles; an extended key is read in two halves, one
  // cycle apart. Alt-X is not lost on the way: the program ends once the
  // window is closed.
  bool secondHalf = false;
  for (int cycle = 1; cycle <= kTuneCycles; ++cycle) {
    Beep(t, 440);
    RestUnlessKey(t, kRestMs);
    Beep(t, 660);
    RestUnlessKey(t, kRestMs);
    Beep(t, 440);
    RestUnlessKey(t, kRestMs);
    if (cycle % 4 == 3) RestUnlessKey(t, kLongRestMs);
    if (t.host.speaker != nullptr) t.host.speaker->EndTune();
    if (!KeyWaiting(t)) continue;
    int code = t.host.console->ReadCode();
    if (secondHalf) {
      if (code == scan::AltX) t.transfer.exitAfter = true;
      return;
    }
    if (code != key::Extended) return;
    secondHalf = true;
  }
}

void FinishTransfer(Terminal& t, int code, TransferKind kind, Overlay& window, TransferFile& file) {
  ShowResultMessage(t.screen, code, kind);
  file.Close();
  ShowScreen(t, true);
  // Alt-X during the transfer: it was cancelled as by ESC, and the
  // program ends now, without the tune.
  if (!t.transfer.exitAfter) PlayEndTune(t);
  window.Close();
  if (t.transfer.exitAfter) t.core.TerminalRunning = false;
  transfer::BeginKeyWatch(t);
}

}  // namespace corvane
