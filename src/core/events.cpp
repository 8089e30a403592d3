/*
 * Builds the program's waits on the host clock. AddLineSources turns the serial line's state into
 * poll sources. IdleWait and Pause add the keyboard or a time limit, block in Clock::Wait and then
 * pump the line, with ShowScreen drawing the model before each block. ShowScreen compares the
 * model's version with the last one shown, so an unchanged screen is not redrawn. ReadKey loops on
 * IdleWait until the console has a code.
 */
#include "core/events.h"

#include <array>

#include "core/scrollback_view.h"
#include "core/terminal.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace corvane {
namespace {
constexpr int kMinDrawIntervalMs = 16;  // about 60 drawings a second

}  // namespace

std::size_t AddLineSources(const Terminal& t, std::span<WaitSource> sources) {
  std::size_t n = 0;
  // A closed line, or one without a read descriptor, adds nothing; the wait is then for the
  // keyboard or the timeout only.
  if (!t.serial.open) return n;
  const Line& line = *t.serial.line;
  int fd = line.ReadFd();
  if (fd < 0) return n;
  // A full receive ring leaves bytes in the device, and a line that holds
  // back reads them not at all; waiting for them then would wake at once,
  // again and again.
  if (!t.serial.receive.Full() && line.WantsReadable()) sources[n++] = WaitSource{fd, false};
  // Writable is asked for while the line itself wants it, or while queued output is not held back.
  if (line.WantsWritable() || (!t.serial.send.Empty() && !line.WriteHeldBack()))
    sources[n++] = WaitSource{fd, true};
  else if (!t.serial.send.Empty() && n == 0)
    sources[n++] = WaitSource{fd, false};  // held back: what reopens it is read
  return n;
}

void ShowScreen(Terminal& t, bool force) {
  Console* console = t.host.console;
  if (console == nullptr) return;
  // Bells are sounded before the version test, so they ring even when nothing on the screen
  // changed.
  while (t.screen.pendingBells > 0) {
    console->Bell();
    --t.screen.pendingBells;
  }
  if (t.screen.model.version == t.shownVersion) return;
  std::int64_t now = t.host.clock->NowMs();
  // Example: a change 10 ms after the last drawing is skipped unless forced; a later call draws it
  // once 16 ms have passed.
  if (!force && now - t.lastShowMs < kMinDrawIntervalMs) return;
  console->Show(ShownScreen(t));
  t.shownVersion = t.screen.model.version;
  t.lastShowMs = now;
}

void IdleWait(Terminal& t, int maxMs, WaitSource extra) {
  // Forced, so the latest changes are on screen before the program blocks.
  ShowScreen(t, true);
  std::array<WaitSource, 4> sources;
  std::size_t n = AddLineSources(t, sources);
  // Four slots cover at most two line sources, the extra one and the console.
  if (extra.fd >= 0) sources[n++] = extra;
  if (t.host.console != nullptr && t.host.console->ReadFd() >= 0)
    sources[n++] = WaitSource{t.host.console->ReadFd(), false};
  t.host.clock->Wait(std::span<const WaitSource>(sources.data(), n), maxMs);
  PumpLine(t.serial);
}

void Pause(Terminal& t, int ms) {
  Clock& clock = *t.host.clock;
  std::int64_t end = clock.NowMs() + ms;
  // Pumped before the first time check, so a zero or negative ms still moves the line once.
  PumpLine(t.serial);
  for (;;) {
    std::int64_t left = end - clock.NowMs();
    if (left <= 0) break;
    ShowScreen(t, true);
    std::array<WaitSource, 2> sources;
    std::size_t n = AddLineSources(t, sources);
    clock.Wait(std::span<const WaitSource>(sources.data(), n),
               static_cast<int>(left));
      PumpLine(t.serial);
  }
}

bool KeyWaiting(Terminal& t) {
  return t.host.console != nullptr && t.host.console->KeyWaiting();
}

int ReadKey(Terminal& t) {
  while (!KeyWaiting(t)) IdleWait(t, 250);
  return t.host.console->ReadCode();
}

}  // namespace corvane
