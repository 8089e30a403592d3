#pragma once
// One run of the trade macro as a ledger: the limits the player set, what
// the game's own lines said of credits and turns, the deals made, and why
// the run ended. Nothing here talks to the game; the macro feeds it the
// lines it sees and asks it whether to go on.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "macros/game_lines.h"
#include "macros/haggle_rule.h"

namespace corvane {

// Limits asked in the dialogue; each is optional.
struct TradeLimits {
  std::optional<std::int64_t> turns;          // stop once this many turns are used
  std::optional<std::int64_t> credits;        // stop once the credits reach this
  std::optional<std::int64_t> roundTripGain;  // stop when a round trip earns less
};

struct TradeRun {
  TradeLimits limits;

  // As the game's lines told them: the credits report of the first port
  // (before any deal) and the latest one; the turns left after the first
  // docking and after the latest.
  std::optional<std::int64_t> firstCredits, credits;
  std::optional<std::int64_t> firstTurnsLeft, turnsLeft;

  // Deals the ports took, and their prices: the port's first price and the
  // price agreed, summed per side.
  int deals = 0;
  std::int64_t boughtFirst = 0, boughtPaid = 0;
  std::int64_t soldFirst = 0, soldGot = 0;
  // The game's P-Probe estimates (share of the best price, 0..1).
  std::vector<double> probeShares;

  // Quantities the game refused and the macro then took as offered, and
  // the game's last reason for a refusal.
  int quantitiesRetaken = 0;
  std::string lastRefusal;

  // Credits after each visit to port 1 (a round trip is from one to the
  // next), and the deals at the end of each visit.
  std::optional<std::int64_t> creditsAtPort1;
  std::vector<int> dealsAfterVisit;

  // Why the run ended ("" while it runs), and the game's words for it
  // when the game had a say.
  std::string ending;
  std::string reason;
};

// Takes what a line of the game says about the run: credits, turns left,
// the P-Probe's estimate of a deal.
void WatchTradeLine(TradeRun& run, const GameLine& line);

// A deal the port took: its side, the port's first price and the price
// agreed.
void RecordDeal(TradeRun& run, HaggleSide side, std::int32_t firstPrice, std::int32_t agreed);

// Turns used so far: the docking reports' count from before the first
// docking to the latest (moves after the latest docking are not yet
// counted). 0 before any docking report.
std::int64_t TurnsUsed(const TradeRun& run);
std::int64_t CreditsGained(const TradeRun& run);

// After a visit: whether a limit is reached or nothing can be traded any
// more; if so, run.ending says why. atPort1: the visit was to port 1.
bool RunShouldEnd(TradeRun& run, bool atPort1);

// The summary lines of the closing box, each under 64 characters.
std::vector<std::string> SummaryLines(const TradeRun& run);

// A whole number as the game writes it: 12,345.
std::string WithCommas(std::int64_t n);

}  // namespace corvane
