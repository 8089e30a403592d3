#pragma once
// Recognising the opening of a ZMODEM send among the bytes the terminal
// shows: a whole ZRQINIT header whose check is right, in the hex form
// senders use ("**", ZDLE, "B", fourteen hex digits, CR, LF) or in either
// binary form. A few of its first bytes (which anyone can type into a chat
// line) are not enough.

#include <array>
#include <cstdint>

namespace corvane::zmodem {

class OpeningWatch {
 public:
  // One byte more, as received; true when it completes an opening.
  bool Feed(std::uint8_t b);
  // True between the first pad of a possible opening and its end.
  bool Partway() const { return state_ != State::Idle; }
  void Reset() { *this = OpeningWatch{}; }

 private:
  enum class State : std::uint8_t {
    Idle,       // waiting for a pad
    Pad,        // one or more pads
    Zdle,       // pads and ZDLE: the form comes next
    Hex,        // hex digits of the header
    HexCr,      // the header's check was right: CR follows
    HexLf,      // then LF (with or without its parity bit)
    Binary,     // binary header bytes
    BinaryZdle  // an escape inside them
  };

  bool Restart(std::uint8_t b);
  bool TakeHexDigit(std::uint8_t b);
  bool TakeBinaryByte(std::uint8_t b);
  bool Complete() const;

  State state_ = State::Idle;
  bool crc32_ = false;
  bool highNibble_ = true;
  std::uint8_t count_ = 0;                 // header bytes gathered
  std::array<std::uint8_t, 9> bytes_{};    // type, four flags, the check
};

}  // namespace corvane::zmodem
