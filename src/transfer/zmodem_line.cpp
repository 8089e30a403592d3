#include "transfer/zmodem_line.h"

#include <array>
#include <vector>

#include "core/events.h"
#include "core/terminal.h"
#include "platform/clock.h"
#include "serial/serial_port.h"
#include "transfer/transfer_line.h"

namespace corvane::zmodem {
namespace {

constexpr unsigned kKeysEvery = 4096;
constexpr std::uint8_t kBreak = 0xDD, kPause = 0xDE;
constexpr int kPauseMs = 1000;
constexpr std::uint8_t kBackspace = 8;
constexpr int kQuietAfterAbortMs = 200;

}  // namespace

Got LineSource::Next(std::uint8_t& b) {
  // ESC taken by an earlier wait ends every read after it.
  if (t_.transfer.escapePressed) return Got::Escape;
  if (++sinceKeys_ >= kKeysEvery) {
    sinceKeys_ = 0;
    if (transfer::EscapePressed(t_)) return Got::Escape;
  }
  if (t_.serial.receive.Pop(b)) return Got::Byte;
  // The ring is empty: a moment to look at the keys (a sender that
  // answers each of our frames with a short one never fills the bytes
  // between looks), then the wait looks at the device first and sleeps.
  sinceKeys_ = 0;
  if (transfer::EscapePressed(t_)) return Got::Escape;
  return transfer::ReceiveBefore(t_, StartDeadline(*t_.host.clock, seconds_), b);
}

std::span<const std::uint8_t> LineSource::Waiting() {
  // Only what is in the ring: Next refills it from the device.
  const auto& ring = t_.serial.receive;
  return std::span<const std::uint8_t>(&ring.slots[ring.read], ring.ContiguousQueued());
}

void LineSource::Take(std::size_t n) {
  t_.serial.receive.Drop(n);
  sinceKeys_ += static_cast<unsigned>(n);
}

void SendHexHeader(Terminal& t, const Header& h) {
  std::vector<std::uint8_t> out;
  AppendHexHeader(out, h);
  transfer::SendBytes(t, out);
}

void SendBinaryHeader(Terminal& t, const Header& h, bool crc32, Escaper& escaper) {
  std::vector<std::uint8_t> out;
  AppendBinaryHeader(out, h, crc32, escaper);
  transfer::SendBytes(t, out);
}

void SendAbort(Terminal& t) {
  std::array<std::uint8_t, 18> abort{};
  std::fill(abort.begin(), abort.begin() + 8, CAN);
  std::fill(abort.begin() + 8, abort.end(), kBackspace);
  transfer::SendBytes(t, abort);
  transfer::PurgeLine(t, kQuietAfterAbortMs);
}

void SendAttention(Terminal& t, std::string_view attention) {
  for (char ch : attention) {
    auto b = static_cast<std::uint8_t>(ch);
    if (b == kBreak) continue;
    if (b == kPause) {
      // The keys are looked at meanwhile: ESC ends the pause and the
      // rest of the string.
      if (transfer::PauseUnlessEscape(t, kPauseMs)) return;
      continue;
    }
    transfer::SendOne(t, b);
  }
}

}  // namespace corvane::zmodem
