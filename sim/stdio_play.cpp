/*
 * Runs one game session on file descriptors 0 and 1. RawTerminal switches a real terminal to raw
 * mode for as long as it lives and restores the saved modes in its destructor. PlayOnStdio passes
 * each chunk read from stdin to the session. It writes the pieces the session returns, sleeping
 * for each piece's delay first. It stops when the session finishes or stdin ends.
 */
#include "sim/stdio_play.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "sim/game_session.h"

namespace twsim {
namespace {

// The terminal's modes while the game runs; given back however it ends.
class RawTerminal {
 public:
  RawTerminal() {
    // Input that is not a terminal, or whose modes cannot be read, is left alone; active_ stays
    // false and the destructor restores nothing.
    if (::isatty(0) == 0 || ::tcgetattr(0, &saved_) != 0) return;
    termios raw = saved_;
    ::cfmakeraw(&raw);
    active_ = ::tcsetattr(0, TCSANOW, &raw) == 0;
  }
  ~RawTerminal() {
    if (active_) ::tcsetattr(0, TCSANOW, &saved_);
  }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

bool WriteAll(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(1, text.data(), text.size());
    // An interrupted write is retried and a partial one continues with the rest; a zero or failed
    // write gives up.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool WritePieces(const std::vector<OutputPiece>& pieces) {
  for (const OutputPiece& piece : pieces) {
    // The delay comes before its piece's text, so a piece with a delay appears late rather than
    // holding back the next one.
    if (piece.delayMs > 0) ::usleep(static_cast<useconds_t>(piece.delayMs) * 1000);
    if (!WriteAll(piece.text)) return false;
  }
  return true;
}

}  // namespace

int PlayOnStdio(Universe& universe, LiveOptions live) {
  RawTerminal raw;
  GameSession session(universe, {}, live);
  if (!WritePieces(session.StartInPieces())) return 1;
  char keys[512];
  while (!session.Finished()) {
    const ssize_t n = ::read(0, keys, sizeof keys);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!WritePieces(session.FeedInPieces(std::string_view(keys, static_cast<std::size_t>(n))))) return 1;
  }
  return 0;
}

}  // namespace twsim
