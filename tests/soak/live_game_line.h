#pragma once
// The live practice game on the far end of a loop line, in the same
// process and in virtual time: each chunk of keys the terminal sends is
// fed to the game, and the game's answer comes back as the pieces a live
// game writes it in, the first after a reply delay, each later one after
// its own delay.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/loop_line.h"
#include "sim/game_session.h"

namespace corvane::soak {

class LiveGameLine {
 public:
  LiveGameLine(LoopLine& line, Clock& clock, twsim::GameSession& game, int replyDelayMs);
  LiveGameLine(const LiveGameLine&) = delete;
  LiveGameLine& operator=(const LiveGameLine&) = delete;
  ~LiveGameLine();

  // Queues the game's greeting, and its answers to `preGameKeys` (the
  // server's pages before the game, answered at once).
  void Start(std::string_view preGameKeys = {});

  // Nothing is on its way to the terminal.
  bool Quiet() const { return pieces_.empty(); }

  struct SentKeys {
    std::int64_t atMs;
    std::string keys;
  };
  std::vector<SentKeys> sent;    // every chunk of keys the terminal sent, with its time
  std::string transcript;        // everything the game wrote, with the keys sent in {braces}
  std::int64_t lastActivityMs = 0;  // the latest key sent or piece delivered
  bool lastKeysRefused = false;     // the game refused (or busted) the latest keys
  // Called whenever the terminal reads the line (while it waits or pauses
  // too), after the due pieces were handed over.
  std::function<void()> whileReading;

 private:
  struct Piece {
    std::int64_t due;
    std::string text;
  };
  void Take(std::string_view keys);
  void Deliver();

  LoopLine& line_;
  Clock& clock_;
  twsim::GameSession& game_;
  int replyDelayMs_;
  std::deque<Piece> pieces_;
};

}  // namespace corvane::soak
