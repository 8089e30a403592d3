#pragma once
// The practice game on the far end of a loop line, in the same process:
// what the terminal sends is fed to a game session, and the game's answer
// comes back after a reply delay of virtual time (none by default).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/loop_line.h"
#include "sim/game_session.h"

namespace corvane::testing {

class PracticeGameLine {
 public:
  PracticeGameLine(LoopLine& line, Clock& clock, twsim::GameSession& game, int replyDelayMs = 0);
  PracticeGameLine(const PracticeGameLine&) = delete;
  PracticeGameLine& operator=(const PracticeGameLine&) = delete;
  ~PracticeGameLine();

  // Queues the game's greeting: the current sector and the command prompt.
  void Start();
  // The game's end hangs up: the carrier goes, and nothing more is heard
  // or answered.
  void HangUp();

  std::string sent;       // every key the terminal sent, in order
  std::string lastReply;  // what the game printed for the latest keys
  // Called after the game took each chunk of keys (the test may look at
  // the ship then).
  std::function<void()> afterFeed;
  // Called whenever the terminal reads the line (while it waits or
  // pauses too): the test may look at the screen then.
  std::function<void()> whileWaiting;

 private:
  struct Reply {
    std::int64_t due;
    std::string text;
  };
  void Take(std::string_view keys);
  void Deliver();

  LoopLine& line_;
  Clock& clock_;
  twsim::GameSession& game_;
  int delayMs_;
  std::deque<Reply> replies_;
  bool hungUp_ = false;
};

}  // namespace corvane::testing
