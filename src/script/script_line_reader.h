#pragma once
// The game's text as a script sees it: whole lines, colours and other
// escape sequences left out, a line begun again after a lone carriage
// return (the game redrawing a prompt), backspace taking a character back.

#include <cstdint>
#include <string>

namespace corvane {

// A line longer than this is kept to this length.
constexpr std::size_t kScriptLineMax = 1024;

struct ScriptLineReader {
  enum class Escape { None, Start, Sequence };

  std::string text;        // the line so far
  bool changed = false;    // text grew or changed since last taken
  bool afterCr = false;    // a carriage return came last
  bool ended = false;      // the last byte ended the line
  bool restarted = false;  // the last byte began the line again
  Escape escape = Escape::None;

  // Takes one received byte; true when it ended the line (the ended line
  // is in `text` until the next byte).
  bool Take(std::uint8_t c);
};

}  // namespace corvane
