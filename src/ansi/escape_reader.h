#pragma once
// The reading of one escape sequence, a byte at a time: fed each byte as
// it comes, it keeps its place between them, so whoever feeds it can do
// other work (read keys) while a sequence is unfinished. It reads and
// decides; acting on what it read is the interpreter's. Time limits are
// the feeder's too: it calls GiveUp when a wait has run out, or when the
// input ends.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvane {

// At most this many characters follow "[", the final character included.
constexpr std::size_t kMaxSequenceLength = 13;

// True for the characters that end a control sequence and are acted on.
bool IsFinalCharacter(std::uint8_t c);

// What a byte (or giving up) made of the sequence.
enum class EscapeStep {
  More,           // taken; the sequence goes on
  LoneEscape,     // nothing came after ESC: ESC is shown as a character
  EscapeAndByte,  // ESC and a byte that starts no sequence: both are shown
  PlainColours,   // ESC m: white on black
  Perform,        // a complete control sequence: Collected() holds it
  Abandoned,      // an unfinished or overlong sequence: nothing is done
};

class EscapeReader {
 public:
  bool Pending() const { return phase_ != Phase::Idle; }
  // Inside "ESC [", rather than waiting for the byte after ESC.
  bool Collecting() const { return phase_ == Phase::Collecting; }

  // An ESC was received: the sequence begins.
  void Begin();
  // The next byte of the pending sequence.
  EscapeStep Take(std::uint8_t b);
  // No more bytes will come for the pending sequence.
  EscapeStep GiveUp();

  // The byte shown after ESC (EscapeAndByte).
  std::uint8_t Byte() const { return byte_; }
  // The characters after "[", the final one last (Perform).
  std::string_view Collected() const { return std::string_view(text_.data(), count_); }

 private:
  enum class Phase { Idle, AfterEscape, Collecting };
  Phase phase_ = Phase::Idle;
  std::array<char, kMaxSequenceLength> text_{};
  std::size_t count_ = 0;
  std::uint8_t byte_ = 0;
};

}  // namespace corvane
