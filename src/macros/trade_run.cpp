/*
 * Keeps the ledger of one trade run. WatchTradeLine takes credits, turns left and probe shares
 * from the game's lines, and RecordDeal sums first and agreed prices per side. RunShouldEnd is
 * called after each port visit: it records the deal count for that visit and checks the limits in
 * a fixed order. TurnsUsed and CreditsGained derive totals from the first and latest reports,
 * giving 0 until both exist. SummaryLines turns the finished ledger into the closing box's text.
 */
#include "macros/trade_run.h"

#include <cstdio>

#include "macros/port_model.h"

namespace corvane {
namespace {

// "95.2%" of a share 0.952 (with more decimals, "99.96%").
std::string Percent(double share, int decimals = 1) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f%%", decimals, share * 100.0);
  return text;
}

}  // namespace

std::string WithCommas(std::int64_t n) {
  const bool negative = n < 0;
  // The sign is taken off first so that the minus is not counted as a digit.
  std::string digits = std::to_string(negative ? -n : n);
  // Commas go in from the right every three digits: "1234567" gets one at index 4, then at index
  // 1, giving "1,234,567".
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
    digits.insert(static_cast<std::size_t>(i), ",");
  return negative ? "-" + digits : digits;
}

void WatchTradeLine(TradeRun& run, const GameLine& line) {
  switch (line.kind) {
    case GameLineKind::CreditsReport:
      // Only the first report sets firstCredits, so CreditsGained is measured from the credits
      // seen before any deal.
      if (!run.firstCredits) run.firstCredits = line.number;
      run.credits = line.number;
      break;
    case GameLineKind::TurnsReport:
      // The first docking's turn is already deducted from what it reports.
      if (!run.firstTurnsLeft) run.firstTurnsLeft = static_cast<std::int64_t>(line.number) + 1;
      run.turnsLeft = line.number;
      break;
    case GameLineKind::ProbeEstimate:
      run.probeShares.push_back(FindProbeRatio(line.words));
      break;
    default:
      break;
  }
}

void RecordDeal(TradeRun& run, HaggleSide side, std::int32_t firstPrice, std::int32_t agreed) {
  ++run.deals;
  // Every deal is counted, but a zero or negative price is left out of the price sums that the
  // percentages are taken from.
  if (firstPrice <= 0 || agreed <= 0) return;
  if (side == HaggleSide::Buy) {
    run.boughtFirst += firstPrice;
    run.boughtPaid += agreed;
  } else {
    run.soldFirst += firstPrice;
    run.soldGot += agreed;
  }
}

std::int64_t TurnsUsed(const TradeRun& run) {
  if (!run.firstTurnsLeft || !run.turnsLeft) return 0;
  return *run.firstTurnsLeft - *run.turnsLeft;
}

std::int64_t CreditsGained(const TradeRun& run) {
  if (!run.firstCredits || !run.credits) return 0;
  return *run.credits - *run.firstCredits;
}

bool RunShouldEnd(TradeRun& run, bool atPort1) {
  // The leading 0 stands for the deals before the first visit, so after n visits the vector holds
  // n+1 entries and visits is n.
  if (run.dealsAfterVisit.empty()) run.dealsAfterVisit.push_back(0);
  run.dealsAfterVisit.push_back(run.deals);
  const std::size_t visits = run.dealsAfterVisit.size() - 1;

  const TradeLimits& limits = run.limits;
  // The turn limit is checked first, then the credit target, then the round-trip gain, then the
  // no-deal test; the first match names the ending.
  if (limits.turns && TurnsUsed(run) >= *limits.turns) {
    run.ending = "turn limit reached (" + WithCommas(*limits.turns) + ")";
    return true;
  }
  if (limits.credits && run.credits && *run.credits >= *limits.credits) {
    run.ending = "credit target reached (" + WithCommas(*limits.credits) + ")";
    return true;
  }
  // Gain is measured only at port 1, and creditsAtPort1 is updated even without a gain limit. For
  // example, 100,000 then 103,000 with a limit of 5,000 gives a gain of 3,000, which ends the run.
  if (atPort1 && run.credits) {
    if (run.creditsAtPort1 && limits.roundTripGain) {
      const std::int64_t gain = *run.credits - *run.creditsAtPort1;
      if (gain < *limits.roundTripGain) {
        run.ending = "a round trip earned " + WithCommas(gain) + ", under " + WithCommas(*limits.roundTripGain);
        return true;
      }
    }
    run.creditsAtPort1 = run.credits;
  }
  // Two visits in a row without a deal: neither port has anything to
  // trade with the ship as it is.
  if (visits >= 2 && run.dealsAfterVisit[visits] == run.dealsAfterVisit[visits - 2]) {
    run.ending = "nothing traded on a round trip";
    run.reason = run.lastRefusal;
    return true;
  }
  return false;
}

std::vector<std::string> SummaryLines(const TradeRun& run) {
  std::vector<std::string> lines;
  lines.push_back("Exiting TRADE Macro: " + (run.ending.empty() ? std::string("stopped") : run.ending));
  if (!run.reason.empty()) lines.push_back("The game said: \"" + run.reason + "\"");
  const std::int64_t turns = TurnsUsed(run);
  const std::int64_t gained = CreditsGained(run);
  std::string money = "Turns used " + WithCommas(turns) + ", credits gained " + WithCommas(gained);
  // Integer division: 50,000 credits over 7 turns shows 7,142 a turn. The rate is left out when no
  // turns were counted, so there is no division by zero.
  if (turns > 0) money += ", " + WithCommas(gained / turns) + " a turn";
  lines.push_back(money);
  std::string deals = "Deals " + std::to_string(run.deals);
  if (run.boughtFirst > 0 || run.soldFirst > 0) {
    deals += ": ";
    // Each side is its agreed total over its first-price total; paying 9,600 against 10,000 shows
    // "bought at 96.0%".
    if (run.boughtFirst > 0)
      deals += "bought at " + Percent(static_cast<double>(run.boughtPaid) / static_cast<double>(run.boughtFirst));
    if (run.boughtFirst > 0 && run.soldFirst > 0) deals += ", ";
    if (run.soldFirst > 0)
      deals += "sold at " + Percent(static_cast<double>(run.soldGot) / static_cast<double>(run.soldFirst));
    deals += " of first price";
  }
  lines.push_back(deals);
  if (run.probeShares.empty()) {
    lines.push_back("Share of best price: the game's P-Probe told none");
  } else {
    double sum = 0;
    for (double share : run.probeShares) sum += share;
    // The probe shares are averaged with two decimals; the count is set against all deals, since a
    // deal need not close with a P-Probe line.
    lines.push_back("Share of best price " + Percent(sum / static_cast<double>(run.probeShares.size()), 2) +
                    " (P-Probe, " + std::to_string(run.probeShares.size()) + " of " +
                    std::to_string(run.deals) + " deals)");
  }
  if (run.quantitiesRetaken > 0)
    lines.push_back("Quantities refused and retaken as offered: " + std::to_string(run.quantitiesRetaken));
  return lines;
}

}  // namespace corvane
