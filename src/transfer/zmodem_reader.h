#pragma once
// Reading ZMODEM frames from a stream of bytes: the hunt for the next
// header, the three header forms, data subpackets with their escapes and
// checks, and the run of CAN by which the other side gives up. The bytes
// come from a ByteSource, so the same reader serves the line, the tests
// and the fuzzer.

#include <cstddef>
#include <cstdint>
#include <span>

#include "transfer/transfer_line.h"
#include "transfer/zmodem_frames.h"

namespace corvane::zmodem {

using transfer::Got;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual Got Next(std::uint8_t& b) = 0;
  // Bytes that have already arrived, in one piece, for a reader that
  // takes a run at once (empty: read with Next). Take(n) consumes them.
  virtual std::span<const std::uint8_t> Waiting() { return {}; }
  virtual void Take(std::size_t n) {}
};

enum class Status {
  Ok,
  TimedOut,
  Escape,     // the user pressed ESC
  Cancelled,  // five CAN in a row: the other side gave up
  BadCheck,   // a header or subpacket whose check is wrong
  BadFrame,   // an escape that means nothing, a subpacket too long
  Garbage,    // too many bytes without a header
};

// Bytes a header hunt skips before it gives up with Garbage.
constexpr std::size_t kDefaultGarbageLimit = 1 << 20;

struct Subpacket {
  std::size_t length = 0;
  std::uint8_t end = 0;  // ZCRCE, ZCRCG, ZCRCQ or ZCRCW
};

class FrameReader {
 public:
  explicit FrameReader(ByteSource& in) : in_(in) {}

  // Skips everything before the next header and reads it.
  Status ReadHeader(Header& h, std::size_t garbageLimit = kDefaultGarbageLimit);
  // The form of the last header read: the subpackets after a Bin32
  // header carry a CRC-32, the others a CRC-16.
  HeaderFormat Format() const { return format_; }

  // Reads one data subpacket into buffer (at most its size).
  Status ReadSubpacket(std::span<std::uint8_t> buffer, Subpacket& sp);

  // Gives a byte back: the next read takes it first (a caller that looked
  // at the line before deciding to read a header).
  void PutBack(std::uint8_t b);
  // True while a byte given back (or read one too far) waits.
  bool Holding() const { return hasPending_; }
  // Reads the subpackets that follow as a header of this form announced
  // them (for a reader that starts in the middle of a frame).
  void SetFormat(HeaderFormat f) { format_ = f; }

 private:
  enum class Piece { Data, End, Fail };

  Got Next(std::uint8_t& b);
  // Reads counting CAN in a row; Cancelled at the fifth.
  Status NextCounted(std::uint8_t& b);
  // One byte of escaped data, or a frame end after ZDLE.
  Piece ReadEscaped(std::uint8_t& b, Status& st);
  Status ReadHexHeader(Header& h);
  Status ReadBinaryHeader(Header& h, bool crc32);

  ByteSource& in_;
  HeaderFormat format_ = HeaderFormat::Hex;
  bool hasPending_ = false;
  std::uint8_t pending_ = 0;
  int cans_ = 0;
};

}  // namespace corvane::zmodem
