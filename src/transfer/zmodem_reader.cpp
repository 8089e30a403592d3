/*
 * Reads ZMODEM frames through Next, which hands out a single put-back byte before anything from
 * the ByteSource. ReadHeader hunts for pads, ZDLE and a form letter, counting runs of CAN and
 * skipped bytes, then hands over to the hex or binary reader. The binary reader and ReadSubpacket
 * decode ZDLE escapes through ReadEscaped, which also returns frame ends and detects the other
 * side's CAN run. Because format_ is set by the last header read, ReadSubpacket has to come after
 * a header (or SetFormat) to pick the right check width.
 */
#include "transfer/zmodem_reader.h"

#include <array>

#include "transfer/crc16.h"
#include "transfer/zmodem_crc32.h"

namespace corvane::zmodem {
namespace {

constexpr int kCancelRun = 5;
constexpr std::uint8_t kCr = 0x0D, kLf = 0x0A;

Status FromGot(Got g) { return g == Got::Escape ? Status::Escape : Status::TimedOut; }

// XON and XOFF, with or without parity, are flow control and never data.
bool IsFlowControl(std::uint8_t c) { return ((c & 0x7F) | 0x02) == XOFF; }

int HexValue(std::uint8_t c) {
  // Hex digits are accepted with the parity bit set.
  c &= 0x7F;
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A subpacket's check also covers its frame-end byte; a header's does not (withEnd false).
bool CheckMatches16(std::span<const std::uint8_t> bytes, std::uint8_t end, bool withEnd,
                    std::uint8_t hi, std::uint8_t lo) {
  std::uint16_t crc = Crc16Of(bytes);
  if (withEnd) crc = UpdateCrc16(crc, end);
  return crc == static_cast<std::uint16_t>(hi << 8 | lo);
}

bool CheckMatches32(std::span<const std::uint8_t> bytes, std::uint8_t end, bool withEnd,
                    const std::array<std::uint8_t, 4>& check) {
  std::uint32_t reg = UpdateCrc32(kCrc32Start, bytes);
  if (withEnd) reg = UpdateCrc32(reg, end);
  std::uint32_t want = ~reg;
  std::uint32_t got = static_cast<std::uint32_t>(check[0]) | static_cast<std::uint32_t>(check[1]) << 8 |
                      static_cast<std::uint32_t>(check[2]) << 16 |
                      static_cast<std::uint32_t>(check[3]) << 24;
  return want == got;
}

}  // namespace

Got FrameReader::Next(std::uint8_t& b) {
  if (hasPending_) {
    hasPending_ = false;
    b = pending_;
    return Got::Byte;
  }
  return in_.Next(b);
}

void FrameReader::PutBack(std::uint8_t b) {
  pending_ = b;
  hasPending_ = true;
}

Status FrameReader::NextCounted(std::uint8_t& b) {
  Got g = Next(b);
  if (g != Got::Byte) return FromGot(g);
  if (b != CAN) {
    cans_ = 0;
    return Status::Ok;
  }
  // Any non-CAN byte ends the run; the fifth CAN in a row cancels.
  return ++cans_ >= kCancelRun ? Status::Cancelled : Status::Ok;
}

FrameReader::Piece FrameReader::ReadEscaped(std::uint8_t& b, Status& st) {
  std::uint8_t c = 0;
  for (;;) {
    Got g = Next(c);
    if (g != Got::Byte) {
      st = FromGot(g);
      return Piece::Fail;
    }
    // Flow control bytes are dropped silently, both before ZDLE and after it.
    if (c == ZDLE) break;
    if (IsFlowControl(c)) continue;
    b = c;
    return Piece::Data;
  }
  for (;;) {
    Got g = Next(c);
    if (g != Got::Byte) {
      st = FromGot(g);
      return Piece::Fail;
    }
    if (c == CAN) {
      // ZDLE is CAN: this is a run of them, the other side giving up.
      for (int run = 2; run < kCancelRun; ++run) {
        g = Next(c);
        if (g != Got::Byte) {
          st = FromGot(g);
          return Piece::Fail;
        }
        if (c != CAN) {
          st = Status::BadFrame;
          return Piece::Fail;
        }
      }
      st = Status::Cancelled;
      return Piece::Fail;
    }
    if (IsFlowControl(c)) continue;
    // ZCRCE through ZCRCW come back unescaped as a frame end.
    if (c >= ZCRCE && c <= ZCRCW) {
      b = c;
      return Piece::End;
    }
    if (UnescapedByte(c, b)) return Piece::Data;
    st = Status::BadFrame;
    return Piece::Fail;
  }
}

Status FrameReader::ReadHeader(Header& h, std::size_t garbageLimit) {
  std::size_t skipped = 0;
  // The CAN count starts afresh with each hunt.
  cans_ = 0;
  std::uint8_t c = 0;
  for (;;) {
    Status st = NextCounted(c);
    if (st != Status::Ok) return st;
    // A pad matches with or without parity.
    if ((c & 0x7F) != ZPAD) {
      if (++skipped > garbageLimit) return Status::Garbage;
      continue;
    }
    do {
      st = NextCounted(c);
      if (st != Status::Ok) return st;
    } while ((c & 0x7F) == ZPAD);
    if (c != ZDLE) {
      // The byte after the pads is read again as a fresh start; cans_ is reset so a CAN here is
      // not counted twice.
      PutBack(c);
      cans_ = 0;
      continue;
    }
    st = NextCounted(c);
    if (st != Status::Ok) return st;
    // The form letter may carry parity, but ZDLE itself must match exactly.
    switch (c & 0x7F) {
      case ZBIN: return ReadBinaryHeader(h, false);
      case ZBIN32: return ReadBinaryHeader(h, true);
      case ZHEX: return ReadHexHeader(h);
      default:
        // A CAN after ZDLE is not garbage: NextCounted has already counted it toward the cancel
        // run.
        if (c != CAN && ++skipped > garbageLimit) return Status::Garbage;
        break;
    }
  }
}

Status FrameReader::ReadHexHeader(Header& h) {
  format_ = HeaderFormat::Hex;
  // Fourteen digits: type, four flags, then CRC-16 high and low; a hex header always uses CRC-16.
  std::array<std::uint8_t, 7> bytes{};
  for (std::uint8_t& out : bytes) {
    std::array<int, 2> digits{};
    for (int& d : digits) {
      std::uint8_t c = 0;
      Got g = Next(c);
      if (g != Got::Byte) return FromGot(g);
      d = HexValue(c);
      if (d < 0) {
        // The byte goes back so the next hunt can see it, for example a pad.
        PutBack(c);
        return Status::BadFrame;
      }
    }
    out = static_cast<std::uint8_t>(digits[0] << 4 | digits[1]);
  }
  if (!CheckMatches16(std::span(bytes).first(5), 0, false, bytes[5], bytes[6]))
    return Status::BadCheck;
  h.type = static_cast<Frame>(bytes[0]);
  std::copy(bytes.begin() + 1, bytes.begin() + 5, h.p.begin());
  // The CR and LF after it, so that a subpacket that follows starts clean.
  std::uint8_t c = 0;
  // A timeout here is ignored because the header is already good; a lone CR or LF is swallowed,
  // and any other byte is put back.
  Got g = Next(c);
  if (g == Got::Escape) return Status::Escape;
  if (g == Got::Byte && (c & 0x7F) == kCr) g = Next(c);
  if (g == Got::Escape) return Status::Escape;
  if (g == Got::Byte && (c & 0x7F) != kLf && (c & 0x7F) != kCr) PutBack(c);
  return Status::Ok;
}

Status FrameReader::ReadBinaryHeader(Header& h, bool crc32) {
  format_ = crc32 ? HeaderFormat::Bin32 : HeaderFormat::Bin16;
  std::array<std::uint8_t, 9> bytes{};
  std::size_t length = crc32 ? 9 : 7;
  for (std::size_t i = 0; i < length; ++i) {
    Status st = Status::Ok;
    Piece p = ReadEscaped(bytes[i], st);
    if (p == Piece::Fail) return st;
    // A frame end inside a header is BadFrame.
    if (p == Piece::End) return Status::BadFrame;
  }
  auto body = std::span<const std::uint8_t>(bytes).first(5);
  bool good = crc32 ? CheckMatches32(body, 0, false, {bytes[5], bytes[6], bytes[7], bytes[8]})
                    : CheckMatches16(body, 0, false, bytes[5], bytes[6]);
  if (!good) return Status::BadCheck;
  h.type = static_cast<Frame>(bytes[0]);
  std::copy(bytes.begin() + 1, bytes.begin() + 5, h.p.begin());
  return Status::Ok;
}

Status FrameReader::ReadSubpacket(std::span<std::uint8_t> buffer, Subpacket& sp) {
  bool crc32 = format_ == HeaderFormat::Bin32;
  std::size_t n = 0;
  std::uint8_t end = 0;
  for (;;) {
    // Plain data that has already arrived is copied in a run.
    if (!hasPending_) {
      std::span<const std::uint8_t> run = in_.Waiting();
      std::size_t i = 0;
      while (i < run.size() && n < buffer.size() && run[i] != ZDLE && !IsFlowControl(run[i]))
        buffer[n++] = run[i++];
      in_.Take(i);
    }
    std::uint8_t c = 0;
    Got g = Next(c);
    if (g != Got::Byte) return FromGot(g);
    if (c != ZDLE) {
      // The common case, kept short: plain data.
      if (IsFlowControl(c)) continue;
      // Data past the buffer's size makes the subpacket too long.
      if (n == buffer.size()) return Status::BadFrame;
      buffer[n++] = c;
      continue;
    }
    // The ZDLE goes back so ReadEscaped reads it in its first loop.
    PutBack(c);
    Status st = Status::Ok;
    Piece p = ReadEscaped(c, st);
    if (p == Piece::Fail) return st;
    if (p == Piece::End) {
      end = c;
      break;
    }
    if (n == buffer.size()) return Status::BadFrame;
    buffer[n++] = c;
  }
  std::array<std::uint8_t, 4> check{};
  // The check bytes are escaped too, and a frame end among them is BadFrame.
  for (std::size_t i = 0; i < (crc32 ? 4u : 2u); ++i) {
    Status st = Status::Ok;
    Piece p = ReadEscaped(check[i], st);
    if (p == Piece::Fail) return st;
    if (p == Piece::End) return Status::BadFrame;
  }
  auto data = std::span<const std::uint8_t>(buffer.data(), n);
  bool good = crc32 ? CheckMatches32(data, end, true, check)
                    : CheckMatches16(data, end, true, check[0], check[1]);
  // sp is filled only on success, although buffer already holds the data read.
  if (!good) return Status::BadCheck;
  sp.length = n;
  sp.end = end;
  return Status::Ok;
}

}  // namespace corvane::zmodem
