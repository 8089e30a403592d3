/*
 * Connects a game session to a loop line through the line's write and read hooks. Keys the
 * terminal writes go through Take into the game. The game's reply is either queued on the line at
 * once or held in replies_ with a due time on the virtual clock. Deliver, run before each read,
 * releases the replies that are due.
 */
#include "practice_game_line.h"

namespace corvane::testing {

PracticeGameLine::PracticeGameLine(LoopLine& line, Clock& clock, twsim::GameSession& game,
                                   int replyDelayMs)
    : line_(line), clock_(clock), game_(game), delayMs_(replyDelayMs) {
  line_.onWrite = [this](std::string_view keys) { Take(keys); };
  line_.beforeRead = [this] { Deliver(); };
}

// Both hooks capture this, so they are cleared here to keep the line from calling into a destroyed
// object.
PracticeGameLine::~PracticeGameLine() {
  line_.onWrite = nullptr;
  line_.beforeRead = nullptr;
}

void PracticeGameLine::Start() { line_.Queue(game_.Start()); }

void PracticeGameLine::HangUp() {
  hungUp_ = true;
  replies_.clear();
  line_.incoming.clear();
  line_.carrier = false;
}

void PracticeGameLine::Take(std::string_view keys) {
  if (hungUp_) return;
  sent.append(keys);
  std::string reply = game_.Feed(keys);
  lastReply = reply;
  if (afterFeed) afterFeed();
  if (reply.empty() || hungUp_) return;
  // A reply goes straight to the line only when there is no delay and nothing is still held, so a
  // later reply never overtakes an earlier one.
  if (delayMs_ <= 0 && replies_.empty()) {
    line_.Queue(reply);
    return;
  }
  replies_.push_back(Reply{clock_.NowMs() + delayMs_, std::move(reply)});
}

void PracticeGameLine::Deliver() {
  if (whileWaiting) whileWaiting();
  // Every reply gets the same delay, so the deque is ordered by due time and checking only the
  // front is enough.
  while (!replies_.empty() && replies_.front().due <= clock_.NowMs()) {
    line_.Queue(replies_.front().text);
    replies_.pop_front();
  }
}

}  // namespace corvane::testing
