/*
 * Runs the receiving side of a block transfer in steps the caller drives. NegotiateMode settles
 * CRC or checksum once, and each block then goes through WaitForHeader, ReadBlockBody and
 * CheckBlock in that order. AnswerNak and GiveUp answer failures. Every read goes through
 * TimedReceive with a wait in seconds.
 */
#include "transfer/block_receiver.h"

#include "core/terminal.h"
#include "serial/serial_port.h"
#include "transfer/crc16.h"
#include "transfer/transfer_line.h"

namespace corvane::transfer {
namespace {

constexpr int kCrcRequests = 3;
constexpr unsigned kFirstCrcWait = 4;
constexpr unsigned kLaterCrcWait = 3;
constexpr int kNakRequests = 8;
constexpr unsigned kNakWait = 10;
constexpr unsigned kHeaderWait = 20;
constexpr unsigned kByteWait = 10;

}  // namespace

void AnswerNak(Terminal& t) {
  PurgeLine(t, kQuietBeforeAnswerMs);
  SendOne(t, NAK);
}

int GiveUp(Terminal& t, int code) {
  SendCancel(t);
  return code;
}

std::uint8_t ModeRequest(Mode m) { return m == Mode::Crc ? WantCrc : NAK; }

// The first byte to arrive is left unread so that WaitForHeader takes it as a header; CRC is tried
// for about 10 seconds in all before checksum is asked for.
Start NegotiateMode(Terminal& t, bool watchEscape) {
  FlushReceiveRing(t.serial);
  for (int i = 0; i < kCrcRequests; ++i) {
    SendOne(t, WantCrc);
    Got g = WaitForArrival(t, i == 0 ? kFirstCrcWait : kLaterCrcWait, watchEscape);
    if (g == Got::Byte) return Start::Crc;
    if (g == Got::Escape) return Start::Escape;
  }
  for (int i = 0; i < kNakRequests; ++i) {
    SendOne(t, NAK);
    Got g = WaitForArrival(t, kNakWait, watchEscape);
    if (g == Got::Byte) return Start::Checksum;
    if (g == Got::Escape) return Start::Escape;
  }
  SendCancel(t);
  return Start::Silent;
}

Header WaitForHeader(Terminal& t, bool acceptStx, int& discarded) {
  discarded = 0;
  bool lastWasCan = false;
  for (;;) {
    std::uint8_t b = 0;
    Got g = TimedReceive(t, kHeaderWait, b);
    if (g == Got::Escape) return Header::Escape;
    if (g == Got::TimedOut) return Header::TimedOut;
    if (b == SOH) return Header::Soh;
    if (b == EOT) return Header::Eot;
    if (b == STX && acceptStx) return Header::Stx;
    // A sender that gives up says so with CAN; one alone may be noise.
    if (b == CAN && lastWasCan) return Header::Cancelled;
    // Any byte other than CAN clears the flag, so CAN, noise, CAN does not cancel.
    lastWasCan = b == CAN;
    ++discarded;
  }
}

Body ReadBlockBody(Terminal& t, std::size_t length, Mode mode, Block& b) {
  b.length = length;
  // Once g stops being Byte, every later read is skipped, so g keeps the first failure.
  auto next = [&](std::uint8_t& out) { return TimedReceive(t, kByteWait, out); };
  std::uint8_t x = 0;
  Got g = next(b.number);
  if (g == Got::Byte) g = next(b.complement);
  for (std::size_t i = 0; g == Got::Byte && i < length; ++i) g = next(b.data[i]);
  if (g == Got::Byte) {
    g = next(x);
    b.check = x;
    if (g == Got::Byte && mode == Mode::Crc) {
      g = next(x);
      // The CRC arrives high byte first: 0x12 then 0x34 give a check of 0x1234. In checksum mode
      // only one byte is read.
      b.check = static_cast<std::uint16_t>((b.check << 8) | x);
    }
  }
  if (g == Got::Escape) return Body::Escape;
  // A timeout at any byte, even the number, reports Short.
  if (g == Got::TimedOut) return Body::Short;
  return Body::Complete;
}

Verdict CheckBlock(const Block& b, long expected, Mode mode) {
  auto number = static_cast<std::uint8_t>(expected & 0xFF);
  // With expected 256, number is 0 and previous is 255; with expected 1, previous is 0.
  auto previous = static_cast<std::uint8_t>((expected - 1) & 0xFF);
  bool complementRight = b.complement == static_cast<std::uint8_t>(255 - b.number);
  if (b.number != number || !complementRight) {
    // A repeat is judged before the check value, so a repeated block with damaged data still
    // counts as Repeat.
    if (b.number == previous && complementRight) return Verdict::Repeat;
    return Verdict::BadNumber;
  }
  // The checksum is widened to 16 bits so that it compares with check as it was stored.
  std::uint16_t want = mode == Mode::Crc ? Crc16Of(b.Data()) : ChecksumOf(b.Data());
  return want == b.check ? Verdict::Good : Verdict::BadCheck;
}

}  // namespace corvane::transfer
