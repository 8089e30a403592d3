#pragma once
// The practice game on the far end of a loop line, in the same process and
// in virtual time: each chunk of keys the terminal sends is fed to a game
// session, and the game's answer comes back after a reply delay. A calm
// game answers in one piece; a live one in the pieces a live game writes
// it in, each after its own delay. The game can hang up.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/loop_line.h"
#include "platform/clock.h"
#include "sim/game_session.h"

namespace corvane {

enum class GamePace { Calm, Live };

class PracticeGameLine {
 public:
  PracticeGameLine(LoopLine& line, Clock& clock, twsim::GameSession& game, int replyDelayMs = 0,
                   GamePace pace = GamePace::Calm);
  PracticeGameLine(const PracticeGameLine&) = delete;
  PracticeGameLine& operator=(const PracticeGameLine&) = delete;
  ~PracticeGameLine();

  // Queues the game's greeting (the current sector and the command
  // prompt), and its answers to `preGameKeys` (the server's pages before
  // the game, answered at once).
  void Start(std::string_view preGameKeys = {});
  // The game's end hangs up: the carrier goes, and nothing more is heard
  // or answered.
  void HangUp();

  // Nothing is on its way to the terminal.
  bool Quiet() const { return pending_.empty(); }

  struct SentKeys {
    std::int64_t atMs;
    std::string keys;
  };
  std::string sent;                 // every key the terminal sent, in order
  std::vector<SentKeys> sentChunks;  // the same, chunk by chunk with its time
  std::string lastReply;            // what the game printed for the latest keys
  std::string transcript;           // everything the game wrote, the keys sent in {braces}
  std::int64_t lastActivityMs = 0;  // the latest key sent or answer delivered
  bool lastKeysRefused = false;     // the game refused (or busted) the latest keys

  // Called after the game took each chunk of keys (a test may look at the
  // ship then).
  std::function<void()> afterFeed;
  // Called whenever the terminal reads the line (while it waits or pauses
  // too), after the answers due were handed over: a test may look at the
  // screen then.
  std::function<void()> whileReading;

 private:
  struct Piece {
    std::int64_t due;
    std::string text;
  };
  void Take(std::string_view keys);
  void Deliver();
  void Hand(std::string_view text);

  LoopLine& line_;
  Clock& clock_;
  twsim::GameSession& game_;
  int replyDelayMs_;
  GamePace pace_;
  std::deque<Piece> pending_;
  bool hungUp_ = false;
};

}  // namespace corvane
