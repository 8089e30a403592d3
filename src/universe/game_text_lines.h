#pragma once
// Cuts the game's received bytes into the lines the universe feed reads:
// colours and other sequences left out, a line ended by CR or LF, a
// backspace taking back a character, and the line still arriving handed
// over as a possible prompt once it ends in "? " or ": ".

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

class UniverseFeed;

class GameTextLines {
 public:
  // skipSequences: the bytes include whole escape sequences (a capture
  // file); the terminal's receive path keeps them for itself and passes
  // only their first byte.
  GameTextLines(UniverseFeed& feed, bool skipSequences) : feed_(feed), skipSequences_(skipSequences) {}
  void Byte(std::uint8_t c, std::int64_t nowMs);
  void Bytes(std::string_view bytes, std::int64_t nowMs);
  // Ends the line in hand (the end of a capture file).
  void Finish(std::int64_t nowMs);

 private:
  UniverseFeed& feed_;
  bool skipSequences_;
  enum class Escape { None, Start, Csi } escape_ = Escape::None;
  std::string line_;
  bool overlong_ = false;
};

}  // namespace corvane
