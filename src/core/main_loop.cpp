#include "core/main_loop.h"

#include <array>

#include "ansi/interpreter.h"
#include "capture/text_upload.h"
#include "core/events.h"
#include "core/input_line.h"
#include "core/key_table.h"
#include "core/scrollback_view.h"
#include "core/terminal.h"
#include "core/typed_keys.h"
#include "platform/key_codes.h"
#include "receive/receive.h"
#include "script/key_text_terminal.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {
// Received bytes handled in a row before the draw throttle, and the
// keyboard, are looked at all the same. The line comes first, but a far end
// faster than the program would otherwise never be drawn and hold every key
// back, Alt-X included. Counts, not the clock: asking the time after every
// byte cost more than handling it, and asking the keyboard (a system call)
// every few hundred bytes made most of the program's system calls under a
// stream. A ring of bytes is still well under a millisecond of work.
constexpr int kBytesBetweenDrawLooks = 256;
constexpr int kDrawLooksBetweenKeyLooks = 16;

// One typed code: to the scrollback view while it is open, else an
// extended key to the key table, a plain one to the input line or the game.
void HandleTypedKey(Terminal& t) {
  // What the key starts may keep the loop from the line a while: a
  // sequence left unfinished is timed from now.
  EscapeQuiet(t);
  int key = ReadKey(t);
  if (ScrollbackViewOpen(t)) {
    ScrollbackViewKey(t, key);
  } else if (key == key::Extended) {
    HandleExtendedKey(t);
  } else if (key < 32 && SendKeyText(t, key, false)) {
    // a Ctrl key the player bound to text
  } else if (t.core.InputLineMode) {
    HandleInputLineKey(t, static_cast<std::uint8_t>(key));
  } else {
    const char typed = static_cast<char>(key);
    if (SendTypedKeys(t, std::string_view(&typed, 1)) && t.core.LocalEcho)
      WriteChar(t.screen, static_cast<std::uint8_t>(key));
  }
}
}  // namespace

void HandleReceivedByte(Terminal& t, std::uint8_t c) {
  Receive(t, std::span<const std::uint8_t>(&c, 1), kTerminalDuties);
}

namespace {

// Takes up to `most` received bytes through the receive path; how many.
std::size_t ReceiveSome(Terminal& t, std::size_t most) {
  std::uint8_t first;
  if (most == 0 || !ReceiveByte(t.serial, first)) return 0;
  // The ring's bytes are copied out before they are handled: a duty may
  // close the port (and empty the ring) partway.
  std::array<std::uint8_t, kBytesBetweenDrawLooks> run;
  run[0] = first;
  std::size_t n = 1;
  while (n < most && n < run.size() && t.serial.receive.Pop(run[n])) ++n;
  Receive(t, std::span<const std::uint8_t>(run.data(), n), kTerminalDuties);
  return n;
}

// Nothing was received: the pending sequence is timed, the quiet passes
// run, and a typed key is handled.
void QuietPass(Terminal& t) {
  EscapeQuiet(t);
  for (const auto& idle : t.core.idleHooks) idle(t);
  if (KeyWaiting(t)) HandleTypedKey(t);
}

}  // namespace

bool MainLoopPass(Terminal& t) {
  if (ReceiveSome(t, 1) > 0) return true;
  QuietPass(t);
  return false;
}

void MainLoop(Terminal& t) {
  // Counts passes that found nothing; after a few the loop sleeps in the
  // idle wait until the line or the keyboard has something.
  int quiet = 0;
  int inARow = 0;  // bytes received since the throttle was last looked at
  int drawLooks = 0;  // looks at the throttle since the keyboard's
  while (t.core.TerminalRunning) {
    const std::size_t received =
        ReceiveSome(t, static_cast<std::size_t>(kBytesBetweenDrawLooks - inARow));
    if (received > 0) {
      quiet = 0;
      inARow += static_cast<int>(received);
      if (inARow >= kBytesBetweenDrawLooks) {
        inARow = 0;
        ShowScreen(t);  // throttled: at most ~60 drawings a second
        if (++drawLooks >= kDrawLooksBetweenKeyLooks) {
          drawLooks = 0;
          if (KeyWaiting(t)) HandleTypedKey(t);
        }
      }
      continue;
    }
    QuietPass(t);
    // The ring ran dry: what came is drawn if a drawing is due, and at the
    // latest by the idle wait once the line stays quiet.
    if (inARow > 0) ShowScreen(t);
    inARow = 0;
    if (!t.core.TerminalRunning) break;
    if (KeyWaiting(t)) continue;
    // A running upload sends one character per quiet pass; sleeping here
    // would hold it to a few characters a second. One that is held (XOFF,
    // a line that takes nothing) waits with the loop.
    if (UploadReady(t)) continue;
    if (++quiet >= 2) IdleWait(t, 100);
  }
}

void HandleExtendedKey(Terminal& t) {
  int scanCode = ReadKey(t);
  RunKeyBinding(t, scanCode);
}

}  // namespace corvane
