#pragma once
// Turns the bytes a host terminal sends for keys into the codes a PC
// keyboard delivered: a plain key is its CP437 code, an extended key is 0
// followed by its scan code. Understands UTF-8 text and the escape
// sequences of xterm, tmux, screen, rxvt and the Linux console; Alt-x
// arrives as ESC x.
//
// An ESC alone is the ESC key only when nothing follows it for a short
// while, so the decoder is told the time with every feed, and Flush
// settles a sequence left waiting once that while has passed. It never
// sleeps: the caller waits (for more bytes or for MsUntilFlush) itself.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>

namespace corvane {

class KeyDecoder {
 public:
  // How long an ESC waits for the rest of a sequence.
  static constexpr int kEscapeTimeoutMs = 40;

  void Feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs);
  void Feed(std::string_view bytes, std::int64_t nowMs);

  // Settles a waiting ESC or unfinished sequence when kEscapeTimeoutMs
  // passed since its last byte: ESC alone is the ESC key, ESC O is Alt-O,
  // ESC [ is Alt-[, anything longer is dropped.
  void Flush(std::int64_t nowMs);

  // True while an ESC or an unfinished sequence waits for more bytes.
  bool Pending() const { return state_ != State::kGround; }
  // Milliseconds until Flush will settle what waits (0: now; -1: nothing
  // waits).
  int MsUntilFlush(std::int64_t nowMs) const;

  bool HasCode() const { return !codes_.empty(); }
  // Only after HasCode said true.
  int PopCode();

 private:
  enum class State { kGround, kUtf8, kEscape, kCsi, kLinuxFunction, kSs3 };

  void Byte(std::uint8_t b);
  void Ground(std::uint8_t b);
  void Utf8(std::uint8_t b);
  void Escape(std::uint8_t b);
  void Sequence(std::uint8_t b);
  void LinuxFunction(std::uint8_t b);
  void FinishSequence(std::uint8_t final);
  void StartSequence(State s);
  void Plain(int code) { codes_.push_back(code); }
  void Extended(int scan) {
    codes_.push_back(0);
    codes_.push_back(scan);
  }

  State state_ = State::kGround;
  std::int64_t lastByteMs_ = 0;
  // An escape sequence being collected: parameter and intermediate bytes.
  std::string params_;
  bool overlong_ = false;
  // A UTF-8 character being collected.
  char32_t utf8Value_ = 0;
  char32_t utf8Minimum_ = 0;
  int utf8Remaining_ = 0;
  bool utf8Dropped_ = false;  // Alt with a non-ASCII character: no PC key
  std::deque<int> codes_;
};

}  // namespace corvane
