#include "transfer/transfer_line.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/events.h"
#include "core/terminal.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "serial/serial_port.h"

namespace corvane::transfer {
namespace {

constexpr int kRedrawLagMs = 20;
constexpr int kPurgeLimitMs = 5000;
// After ESC the line is drained no longer than this: the player gets the
// keyboard back at once, whatever the far end does.
constexpr int kPurgeAfterEscapeMs = 150;

// A far end that never pauses keeps the ring from running dry, where the
// waits look at the keyboard and the deadline; they are looked at every
// so many bytes all the same (a few microseconds of work), as the main
// loop does.
constexpr int kBytesBetweenLooks = 256;

}  // namespace

int MsToNextSecond(Clock& clock) {
  double s = clock.SecondsOfDay();
  double frac = s - std::floor(s);
  int ms = static_cast<int>(std::ceil((1.0 - frac) * 1000.0));
  return std::clamp(ms, 1, 1001);
}

namespace {

// Counts a byte taken from the ring; true when it is time to look at the
// keyboard and the deadline although more bytes are waiting.
bool LookDue(Terminal& t) {
  if (++t.transfer.bytesSinceKeyLook < kBytesBetweenLooks) return false;
  t.transfer.bytesSinceKeyLook = 0;
  return true;
}

}  // namespace

void WaitForInput(Terminal& t, int maxMs, bool withKeyboard) {
  // Drawing is throttled: a transfer updates its counters every block, and
  // the console need not follow each one.
  ShowScreen(t);
  if (t.host.console != nullptr && t.screen.model.version != t.shownVersion)
    maxMs = std::min(maxMs, kRedrawLagMs);
  std::array<WaitSource, 3> sources;
  std::size_t n = AddLineSources(t, sources);
  if (withKeyboard && t.host.console != nullptr && t.host.console->ReadFd() >= 0)
    sources[n++] = WaitSource{t.host.console->ReadFd(), false};
  t.host.clock->Wait(std::span<const WaitSource>(sources.data(), n), std::max(maxMs, 1));
  PumpLine(t.serial);
}

Got LookBetweenBytes(Terminal& t, const Deadline* d, bool watchEscape) {
  if (watchEscape && t.transfer.escapePressed) return Got::Escape;
  if (!LookDue(t)) return Got::Byte;
  if (EscapePressed(t) && watchEscape) return Got::Escape;
  if (d != nullptr && DeadlinePassed(*t.host.clock, *d)) return Got::TimedOut;
  return Got::Byte;
}

bool EscapePressed(Terminal& t) {
  t.transfer.bytesSinceKeyLook = 0;
  TransferState& z = t.transfer;
  while (KeyWaiting(t)) {
    int code = t.host.console->ReadCode();
    if (code == key::Esc) z.escapePressed = true;
    if (code == key::Extended && KeyWaiting(t) && t.host.console->ReadCode() == scan::AltX) {
      // The program is to end: the transfer is cancelled as by ESC first.
      z.escapePressed = true;
      z.exitAfter = true;
    }
  }
  return z.escapePressed;
}

void ForgetEscape(Terminal& t) {
  if (!t.transfer.exitAfter) t.transfer.escapePressed = false;
}

void BeginKeyWatch(Terminal& t) {
  t.transfer.escapePressed = false;
  t.transfer.exitAfter = false;
  t.transfer.bytesSinceKeyLook = 0;
}

Got TimedReceive(Terminal& t, unsigned seconds, std::uint8_t& b, bool watchEscape) {
  b = 0;
  // A byte that has come is taken: the deadline, just begun, has not passed.
  if (ReceiveByte(t.serial, b)) return LookBetweenBytes(t, nullptr, watchEscape);
  return ReceiveBefore(t, StartDeadline(*t.host.clock, seconds), b, watchEscape);
}

Got ReceiveBefore(Terminal& t, Deadline d, std::uint8_t& b, bool watchEscape) {
  Clock& clock = *t.host.clock;
  for (;;) {
    if (watchEscape && t.transfer.escapePressed) return Got::Escape;
    if (ReceiveByte(t.serial, b)) return LookBetweenBytes(t, &d, watchEscape);
    if (LineDropped(t)) return Got::TimedOut;
    // Keys are always taken, so a waiting key cannot keep the wait awake.
    if (EscapePressed(t) && watchEscape) return Got::Escape;
    if (DeadlinePassed(clock, d)) return Got::TimedOut;
    WaitForInput(t, MsToNextSecond(clock));
  }
}

Got WaitForArrival(Terminal& t, unsigned seconds, bool watchEscape) {
  if (watchEscape && t.transfer.escapePressed) return Got::Escape;
  if (!ReceiveRingEmpty(t.serial)) return LookBetweenBytes(t, nullptr, watchEscape);
  Clock& clock = *t.host.clock;
  Deadline d = StartDeadline(clock, seconds);
  for (;;) {
    if (!ReceiveRingEmpty(t.serial)) return Got::Byte;
    if (LineDropped(t)) return Got::TimedOut;
    if (EscapePressed(t) && watchEscape) return Got::Escape;
    if (DeadlinePassed(clock, d)) return Got::TimedOut;
    WaitForInput(t, MsToNextSecond(clock));
  }
}

bool PauseUnlessEscape(Terminal& t, int ms) {
  Clock& clock = *t.host.clock;
  std::int64_t end = clock.NowMs() + ms;
  for (;;) {
    if (EscapePressed(t)) return true;
    std::int64_t left = end - clock.NowMs();
    if (left <= 0 || LineDropped(t)) return false;
    WaitForInput(t, static_cast<int>(left));
  }
}

void SendBytes(Terminal& t, std::span<const std::uint8_t> bytes) {
  // A dropped line takes nothing: what is left to send is lost.
  if (LineDropped(t)) return;
  corvane::SendBytes(t.serial, bytes);
}

void SendOne(Terminal& t, std::uint8_t b) { SendBytes(t, std::span<const std::uint8_t>(&b, 1)); }

void SendCancel(Terminal& t) {
  static constexpr std::array<std::uint8_t, 4> kCancel = {CAN, CAN, CAN, CAN};
  SendBytes(t, kCancel);
}

void PurgeLine(Terminal& t, int quietMs) {
  Clock& clock = *t.host.clock;
  std::int64_t start = clock.NowMs();
  std::int64_t quietSince = start;
  FlushReceiveRing(t.serial);
  for (;;) {
    PumpLine(t.serial);
    std::int64_t now = clock.NowMs();
    if (!t.serial.receive.Empty()) {
      FlushReceiveRing(t.serial);
      quietSince = now;
    } else if (now - quietSince >= quietMs) {
      return;
    }
    // A far end that never falls quiet is waited for only so long, and
    // not at all once the player has asked to stop.
    int limit = t.transfer.escapePressed ? kPurgeAfterEscapeMs : kPurgeLimitMs;
    if (now - start >= limit || LineDropped(t) || (limit == kPurgeLimitMs && EscapePressed(t))) {
      FlushReceiveRing(t.serial);
      return;
    }
    int left = static_cast<int>(std::min<std::int64_t>(quietMs - (now - quietSince), limit - (now - start)));
    WaitForInput(t, left, /*withKeyboard=*/!t.transfer.escapePressed);
  }
}

void DropStaleInput(Terminal& t) {
  PumpLine(t.serial);
  FlushReceiveRing(t.serial);
}

namespace {

// A line that has hung up: its descriptor is gone and no carrier is
// seen (a pseudo-terminal whose far side closed reads so, and a serial
// line without modem lines has no other way to tell).
bool LooksHungUp(Terminal& t) {
  const Line* line = t.serial.line;
  return line != nullptr && line->IsOpen() && line->ReadFd() < 0 && !t.serial.line->Carrier();
}

}  // namespace

void WatchCarrier(Terminal& t) {
  t.transfer.watchCarrier = CarrierDetected(t.serial);
  t.transfer.hungUpAtStart = LooksHungUp(t);
}

void BeginTransfer(Terminal& t) {
  WatchCarrier(t);
  BeginKeyWatch(t);
}

bool LineDropped(Terminal& t) {
  if (t.transfer.watchCarrier && !CarrierDetected(t.serial)) return true;
  return !t.transfer.hungUpAtStart && LooksHungUp(t);
}

long SecondOfDay(Terminal& t) {
  return static_cast<long>(std::floor(t.host.clock->SecondsOfDay())) % 86400;
}

}  // namespace corvane::transfer
