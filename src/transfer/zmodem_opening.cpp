/*
 * Watches the bytes one at a time for a whole ZRQINIT header, as a small state machine. Pads, then
 * ZDLE, then a form letter that picks either hex digits or binary bytes, which may be escaped.
 * Those are gathered into bytes_ until the type, the four flags and the check are all there, and
 * Complete then verifies the check. A byte that does not fit returns the watch to Idle through
 * Restart. Feed reports true only at the end of a whole header whose check is right, and it leaves
 * the watch reset.
 */
#include "transfer/zmodem_opening.h"

#include <span>

#include "transfer/crc16.h"
#include "transfer/zmodem_crc32.h"
#include "transfer/zmodem_escape.h"
#include "transfer/zmodem_frames.h"

namespace corvane::zmodem {
namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::size_t kBody = 5;  // type and four flag bytes

int HexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Clears everything, but a breaking byte that is itself a pad starts the next possible opening, so
// "*" after a broken one is not lost.
bool OpeningWatch::Restart(std::uint8_t b) {
  *this = OpeningWatch{};
  if (b == ZPAD) state_ = State::Pad;
  return false;
}

bool OpeningWatch::Complete() const {
  // Only a ZRQINIT counts, so the type is tested before any check is computed.
  if (bytes_[0] != static_cast<std::uint8_t>(Frame::ZRQINIT)) return false;
  auto body = std::span<const std::uint8_t>(bytes_).first(kBody);
  if (crc32_) {
    // The CRC-32 is complemented and sent least significant byte first; the CRC-16 below is most
    // significant first.
    std::uint32_t want = ~UpdateCrc32(kCrc32Start, body);
    std::uint32_t got = static_cast<std::uint32_t>(bytes_[5]) | static_cast<std::uint32_t>(bytes_[6]) << 8 |
                        static_cast<std::uint32_t>(bytes_[7]) << 16 |
                        static_cast<std::uint32_t>(bytes_[8]) << 24;
    return want == got;
  }
  return Crc16Of(body) == static_cast<std::uint16_t>(bytes_[5] << 8 | bytes_[6]);
}

bool OpeningWatch::TakeHexDigit(std::uint8_t b) {
  int v = HexValue(b);
  if (v < 0) return Restart(b);
  std::uint8_t& out = bytes_[count_];
  // Two digits make one byte, high nibble first.
  if (highNibble_) {
    out = static_cast<std::uint8_t>(v << 4);
    highNibble_ = false;
    return false;
  }
  out = static_cast<std::uint8_t>(out | v);
  highNibble_ = true;
  // kBody + 2 is 7 bytes, that is fourteen digits: type, four flags and the two CRC-16 bytes.
  if (++count_ < kBody + 2) return false;
  // The failing byte here is a hex digit, never a pad, so this returns to Idle.
  if (!Complete()) return Restart(b);
  state_ = State::HexCr;
  return false;
}

bool OpeningWatch::TakeBinaryByte(std::uint8_t b) {
  bytes_[count_] = b;
  // A binary ZRQINIT has 9 bytes with CRC-32 and 7 with CRC-16.
  std::size_t length = crc32_ ? kBody + 4 : kBody + 2;
  if (++count_ < length) {
    state_ = State::Binary;
    return false;
  }
  bool whole = Complete();
  *this = OpeningWatch{};
  return whole;
}

bool OpeningWatch::Feed(std::uint8_t b) {
  switch (state_) {
    case State::Idle:
      if (b == ZPAD) state_ = State::Pad;
      return false;
    case State::Pad:
      if (b == ZDLE) state_ = State::Zdle;
      else if (b != ZPAD) state_ = State::Idle;
      return false;
    case State::Zdle:
      if (b == ZHEX) {
        state_ = State::Hex;
      } else if (b == ZBIN || b == ZBIN32) {
        crc32_ = b == ZBIN32;
        state_ = State::Binary;
      } else {
        return Restart(b);
      }
      return false;
    case State::Hex:
      return TakeHexDigit(b);
    case State::HexCr:
      // The parity bit is ignored, as it is for LF.
      if ((b & 0x7F) == kCr) {
        state_ = State::HexLf;
        return false;
      }
      return Restart(b);
    case State::HexLf:
      if ((b & 0x7F) == kLf) {
        *this = OpeningWatch{};
        return true;
      }
      return Restart(b);
    case State::Binary:
      if (b == ZDLE) {
        state_ = State::BinaryZdle;
        return false;
      }
      return TakeBinaryByte(b);
    case State::BinaryZdle: {
      std::uint8_t plain = 0;
      // An escape that does not decode breaks the opening.
      if (!UnescapedByte(b, plain)) return Restart(b);
      return TakeBinaryByte(plain);
    }
  }
  return false;
}

}  // namespace corvane::zmodem
