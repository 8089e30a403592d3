/*
 * Connects a loop line to a game session running in virtual time. The constructor hooks the line's
 * write and read callbacks, and the destructor unhooks them. Take turns each chunk of keys into
 * answer pieces, each with a due time, and Deliver hands over the pieces that are due whenever the
 * terminal reads.
 */
#include "soak/live_game_line.h"

#include <algorithm>

namespace corvane::soak {

LiveGameLine::LiveGameLine(LoopLine& line, Clock& clock, twsim::GameSession& game, int replyDelayMs)
    : line_(line), clock_(clock), game_(game), replyDelayMs_(replyDelayMs) {
  line_.onWrite = [this](std::string_view keys) { Take(keys); };
  line_.beforeRead = [this] { Deliver(); };
}

LiveGameLine::~LiveGameLine() {
  // Clears the hooks so that the line no longer calls into this object once it is gone.
  line_.onWrite = nullptr;
  line_.beforeRead = nullptr;
}

void LiveGameLine::Start(std::string_view preGameKeys) {
  // The greeting and the pre-game answers are queued at once, without any delay.
  for (twsim::OutputPiece& p : game_.StartInPieces()) {
    transcript += p.text;
    line_.Queue(p.text);
  }
  for (char key : preGameKeys) {
    transcript += "{";
    transcript += key;
    transcript += "}";
    for (twsim::OutputPiece& p : game_.FeedInPieces(std::string_view(&key, 1))) {
      transcript += p.text;
      line_.Queue(p.text);
    }
  }
}

void LiveGameLine::Take(std::string_view keys) {
  const std::int64_t now = clock_.NowMs();
  sent.push_back({now, std::string(keys)});
  lastActivityMs = now;
  transcript += "{";
  transcript += keys;
  transcript += "}";
  // The answer follows what is still on its way, never overtakes it.
  std::int64_t due = now + replyDelayMs_;
  // Example: now=1000, reply delay 500, pieces with delays 0 and 200 become due at 1500 and 1700.
  // If a piece already queued is due at 2000, the new ones become due at 2000 and 2200.
  if (!pieces_.empty()) due = std::max(due, pieces_.back().due);
  // Snapshots the refusal count so that only refusals caused by these keys set lastKeysRefused.
  const std::size_t refusals = game_.record().refusals.size();
  for (twsim::OutputPiece& p : game_.FeedInPieces(keys)) {
    due += p.delayMs;
    pieces_.push_back({due, std::move(p.text)});
  }
  lastKeysRefused = game_.record().refusals.size() > refusals;
}

void LiveGameLine::Deliver() {
  const std::int64_t now = clock_.NowMs();
  while (!pieces_.empty() && pieces_.front().due <= now) {
    line_.Queue(pieces_.front().text);
    transcript += pieces_.front().text;
    pieces_.pop_front();
    // Only a delivery counts as activity. A read that finds nothing due leaves lastActivityMs
    // unchanged.
    lastActivityMs = now;
  }
  if (whileReading) whileReading();
}

}  // namespace corvane::soak
