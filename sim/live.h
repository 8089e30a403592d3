#pragma once
// The live game: what makes the practice game behave like a game with
// other players in it. Foreign lines (other players and the Federation
// talking) arrive at random moments, in the middle of the game's own
// reports; other traders empty ports and take stock from under the
// player's nose; and the output reaches the player in pieces, prompts cut
// at random bytes, with small delays between the pieces.
//
// Everything is drawn from seeded sources: the same seed and the same keys
// give the same events. How the output is cut has a source of its own, so
// that it may depend on how the keys arrived (one by one or all at once)
// without changing the events.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/game_form.h"
#include "sim/rng.h"

namespace twsim {

struct LiveOptions {
  bool on = false;  // calm: none of the above, the output in one piece
  std::uint32_t seed = 1;
};

// A piece of the game's output and how long after the piece before it
// (or, for the first, after the keys that caused it) it is written.
struct OutputPiece {
  std::string text;
  int delayMs = 0;
};

// Chances, in thousandths, of a foreign message at each kind of moment.
namespace chance {
inline constexpr int kReportLine = 30;     // after a line of a report, list or path
inline constexpr int kAfterArrow = 15;     // after an arrow inside a plotted path
inline constexpr int kBeforePrompt = 40;   // just before the command or computer prompt
inline constexpr int kPriceToOffer = 100;  // between a price line and its offer prompt
inline constexpr int kBeforeQuantity = 60; // before the question how many holds
inline constexpr int kDealLine = 60;       // between the lines that close a deal
inline constexpr int kWarp = 60;           // after a warp, before the new sector
inline constexpr int kAtPrompt = 20;       // while the game waits at a prompt, before the first key
inline constexpr int kStockTaken = 25;     // another trader takes stock while the player answers
}  // namespace chance

class LiveEvents {
 public:
  // `player` tells the players of one universe apart.
  // The messages are worded as the game's `form` words them.
  LiveEvents(const LiveOptions& options, std::uint64_t player, int universeSize, GameForm form = GameForm::Classic);

  bool On() const { return on_; }

  // A foreign message with the given chance; empty when none comes (and
  // always when calm, without a draw). A message in the middle of a line
  // first ends that line.
  std::string Message(int perMille, bool midLine = false);
  // The text with foreign messages after some of its line ends and, at
  // `afterArrow`, after some of its arrows ("> ").
  std::string Sprinkle(std::string_view text, int atLineEnd, int afterArrow = 0);
  // Whether a live event with this chance happens now (never when calm).
  bool Happens(int perMille);
  // A number in [low, high] for a live event.
  int Between(int low, int high) { return events_.Between(low, high); }

  // The output cut into the pieces it is written in: calm, one piece.
  std::vector<OutputPiece> Pieces(std::string text);

 private:
  bool on_;
  int universeSize_;
  GameForm form_;
  Rng events_;
  Rng pieces_;
};

// The pieces put together again.
std::string Joined(const std::vector<OutputPiece>& pieces);

}  // namespace twsim
