/*
 * Puts a game session behind a loop line by hooking its onWrite and beforeRead callbacks. Keys the
 * terminal writes reach Take, which feeds them to the game and either hands the reply over at once
 * or keeps it in pending_ with a due time on the clock. Deliver, run on each read, queues onto the
 * line every pending piece whose time has come. The destructor clears both hooks, so the line
 * keeps no call into a destroyed object.
 */
#include "fakes/practice_game_line.h"

#include <algorithm>
#include <utility>

namespace corvane {

PracticeGameLine::PracticeGameLine(LoopLine& line, Clock& clock, twsim::GameSession& game, int replyDelayMs,
                                   GamePace pace)
    : line_(line), clock_(clock), game_(game), replyDelayMs_(replyDelayMs), pace_(pace) {
  line_.onWrite = [this](std::string_view keys) { Take(keys); };
  line_.beforeRead = [this] { Deliver(); };
}

PracticeGameLine::~PracticeGameLine() {
  line_.onWrite = nullptr;
  line_.beforeRead = nullptr;
}

void PracticeGameLine::Hand(std::string_view text) {
  line_.Queue(text);
  transcript += text;
}

void PracticeGameLine::Start(std::string_view preGameKeys) {
  // These answers go straight onto the line and skip pending_, so no reply delay applies to them.
  for (twsim::OutputPiece& p : game_.StartInPieces()) Hand(p.text);
  for (char key : preGameKeys) {
    transcript += "{";
    transcript += key;
    transcript += "}";
    for (twsim::OutputPiece& p : game_.FeedInPieces(std::string_view(&key, 1))) Hand(p.text);
  }
}

void PracticeGameLine::HangUp() {
  hungUp_ = true;
  pending_.clear();
  line_.incoming.clear();
  line_.carrier = false;
}

void PracticeGameLine::Take(std::string_view keys) {
  if (hungUp_) return;
  const std::int64_t now = clock_.NowMs();
  sent.append(keys);
  sentChunks.push_back({now, std::string(keys)});
  lastActivityMs = now;
  transcript += "{";
  transcript += keys;
  transcript += "}";
  // A refusal is seen as the game's refusal list growing during this one feed.
  const std::size_t refusals = game_.record().refusals.size();
  std::vector<twsim::OutputPiece> pieces = game_.FeedInPieces(keys);
  lastKeysRefused = game_.record().refusals.size() > refusals;
  lastReply.clear();
  for (const twsim::OutputPiece& p : pieces) lastReply += p.text;
  if (afterFeed) afterFeed();
  if (lastReply.empty() || hungUp_) return;

  // The answer follows what is still on its way, never overtakes it.
  std::int64_t due = now + replyDelayMs_;
  // With a 100 ms delay at now 100 and a piece pending until 250, the reply is due at 250, not
  // 200.
  if (!pending_.empty()) due = std::max(due, pending_.back().due);
  if (pace_ == GamePace::Calm) {
    // Only when nothing is pending may a calm reply skip the queue without overtaking anything.
    if (replyDelayMs_ <= 0 && pending_.empty()) {
      Hand(lastReply);
      return;
    }
    pending_.push_back({due, lastReply});
    return;
  }
  // Each piece's delay adds to the last: due 200 with piece delays 0 and 30 gives 200 and 230.
  for (twsim::OutputPiece& p : pieces) {
    due += p.delayMs;
    pending_.push_back({due, std::move(p.text)});
  }
}

void PracticeGameLine::Deliver() {
  const std::int64_t now = clock_.NowMs();
  // Pieces are due in queue order, so stopping at the first that is not yet due keeps them in
  // order.
  while (!pending_.empty() && pending_.front().due <= now) {
    Hand(pending_.front().text);
    pending_.pop_front();
    lastActivityMs = now;
  }
  if (whileReading) whileReading();
}

}  // namespace corvane
