#include "core/main_loop.h"

#include <array>

#include "ansi/interpreter.h"
#include "capture/text_upload.h"
#include "core/events.h"
#include "core/input_line.h"
#include "core/key_table.h"
#include "core/terminal.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kFormFeed = 12;
}  // namespace

void HandleReceivedByte(Terminal& t, std::uint8_t c) {
  c &= t.core.ReceiveMask;
  for (const auto& hook : t.core.receiveHooks) hook(t, c);
  if (c == kEsc && t.ansi.AnsiEnabled) {
    InterpretEscape(t);
  } else {
    WriteChar(t.screen, c);
  }
  PauseOnUploadXoff(t, c);
  if (c == kFormFeed) ClearWindow(t.screen);
}

bool MainLoopPass(Terminal& t) {
  std::uint8_t c;
  if (ReceiveByte(t.serial, c)) {
    HandleReceivedByte(t, c);
    return true;
  }
  for (const auto& idle : t.core.idleHooks) idle(t);
  if (!KeyWaiting(t)) return false;
  int key = ReadKey(t);
  if (key == 0) {
    HandleExtendedKey(t);
  } else if (t.core.InputLineMode) {
    HandleInputLineKey(t, static_cast<std::uint8_t>(key));
  } else {
    SendByte(t.serial, static_cast<std::uint8_t>(key));
    if (t.core.LocalEcho) WriteChar(t.screen, static_cast<std::uint8_t>(key));
  }
  return false;
}

void MainLoop(Terminal& t) {
  // Counts passes that found nothing; after a few the loop sleeps in the
  // idle wait until the line or the keyboard has something.
  int quiet = 0;
  while (t.core.TerminalRunning) {
    bool received = MainLoopPass(t);
    if (received) {
      quiet = 0;
      ShowScreen(t);  // throttled: at most ~60 drawings a second
      continue;
    }
    if (!t.core.TerminalRunning) break;
    if (KeyWaiting(t)) continue;
    // A running upload sends one character per quiet pass; sleeping here
    // would hold it to a few characters a second.
    if (UploadActive(t)) continue;
    if (++quiet >= 2) IdleWait(t, 100);
  }
}

void HandleExtendedKey(Terminal& t) {
  int scanCode = ReadKey(t);
  RunKeyBinding(t, scanCode);
}

}  // namespace corvane
