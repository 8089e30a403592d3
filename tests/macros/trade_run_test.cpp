// The trade run's ledger: what the game's lines tell it, when a run limit
// ends the run, and the summary's lines.
#include "macros/trade_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// Checks the trade run's ledger against game lines. Line classifies a line's text with
// ClassifyGameLine, WatchTradeLine takes turns, credits and P-Probe shares from the result, and
// RecordDeal counts a deal's first price against its closing price. After each visit, RunShouldEnd
// is asked, with whether the visit was at port 1, and sets ending and reason when the run must
// stop. SummaryLines turns the ledger into lines of text.
GameLine Line(std::string_view text) { return ClassifyGameLine(text, true); }

// One visit: the docking's turns report, a deal's credits report.
void Visit(TradeRun& run, int turnsLeft, int credits, int deals) {
  // The turns report comes first, then the deals, then the credits report.
  WatchTradeLine(run, Line("One turn deducted, " + std::to_string(turnsLeft) + " turns left."));
  for (int i = 0; i < deals; ++i) RecordDeal(run, HaggleSide::Sell, 1000, 1040);
  WatchTradeLine(run, Line("You have " + WithCommas(credits) + " credits and 0 empty cargo holds."));
}

TEST(TradeRun, TheGamesLinesGiveTurnsCreditsAndShares) {
  TradeRun run;
  WatchTradeLine(run, Line("You have 5,000 credits and 60 empty cargo holds."));
  WatchTradeLine(run, Line("One turn deducted, 4999 turns left."));
  WatchTradeLine(run, Line("<P-Probe estimates your offer was 98.50% of best price>"));
  WatchTradeLine(run, Line("You have 5,400 credits and 0 empty cargo holds."));
  WatchTradeLine(run, Line("One turn deducted, 4990 turns left."));
  EXPECT_EQ(TurnsUsed(run), 10) << "4,999 left after the first docking: 5,000 before it";
  EXPECT_EQ(CreditsGained(run), 400);
  ASSERT_EQ(run.probeShares.size(), 1u);
  // The probe's 98.50% is kept as the share 0.985.
  EXPECT_NEAR(run.probeShares[0], 0.985, 1e-9);
}

TEST(TradeRun, EachLimitEndsTheRunAfterTheVisitThatReachesIt) {
  struct Case {
    const char* name;
    TradeLimits limits;
    int endsAfterVisit;  // 0: never within the visits below
    const char* ending;
  };
  // Visits alternate port 1, port 2; every visit uses 7 turns and makes 2
  // deals; credits after each: 4,000 5,500 4,700 6,300 5,400 5,900.
  const std::vector<int> credits = {4000, 5500, 4700, 6300, 5400, 5900};
  // Turns: the first report of 4,993 left means 4,994 before it, so visits 2 and 3 have used 8 and
  // 15 turns, and the limit of 15 ends the run at visit 3. Credits first reach 6,000 with 6,300 at
  // visit 4. A gain of exactly 700 is not under 700, so that limit never ends the run.
  const Case cases[] = {
      {"no limits", {}, 0, ""},
      {"turns", {.turns = 15}, 3, "turn limit reached (15)"},
      {"credits", {.credits = 6000}, 4, "credit target reached (6,000)"},
      // Port 1 after each round trip: 4,000, 4,700 (+700), 5,400 (+700).
      {"round trip under 800", {.roundTripGain = 800}, 3, "a round trip earned 700, under 800"},
      {"round trip under 700", {.roundTripGain = 700}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TradeRun run;
    run.limits = c.limits;
    int endedAt = 0;
    for (std::size_t v = 0; v < credits.size() && endedAt == 0; ++v) {
      Visit(run, 5000 - 7 * static_cast<int>(v + 1), credits[v], 2);
      // Even v is a visit to port 1, where a round trip closes.
      if (RunShouldEnd(run, v % 2 == 0)) endedAt = static_cast<int>(v + 1);
    }
    EXPECT_EQ(endedAt, c.endsAfterVisit);
    EXPECT_EQ(run.ending, c.ending);
  }
}

TEST(TradeRun, TwoVisitsWithoutADealEndTheRunWithTheGamesReason) {
  TradeRun run;
  Visit(run, 4999, 5000, 2);
  EXPECT_FALSE(RunShouldEnd(run, true));
  run.lastRefusal = "You can't afford that many.";
  Visit(run, 4995, 5000, 0);
  // Only one dealless visit has passed since the round trip's start.
  EXPECT_FALSE(RunShouldEnd(run, false)) << "one visit without a deal is no end";
  Visit(run, 4991, 5000, 0);
  // Both visits of a round trip were without a deal, so the run ends and the game's last refusal
  // becomes the reason.
  EXPECT_TRUE(RunShouldEnd(run, true));
  EXPECT_EQ(run.ending, "nothing traded on a round trip");
  EXPECT_EQ(run.reason, "You can't afford that many.");
}

TEST(TradeRun, TheSummarySaysWhatWasMeasured) {
  TradeRun run;
  run.ending = "turn limit reached (300)";
  WatchTradeLine(run, Line("You have 5,000 credits and 60 empty cargo holds."));
  WatchTradeLine(run, Line("One turn deducted, 4999 turns left."));
  RecordDeal(run, HaggleSide::Buy, 1000, 960);
  RecordDeal(run, HaggleSide::Sell, 1000, 1050);
  WatchTradeLine(run, Line("<P-Probe estimates your offer was 99.50% of best price>"));
  WatchTradeLine(run, Line("You have 17,000 credits and 60 empty cargo holds."));
  WatchTradeLine(run, Line("One turn deducted, 4899 turns left."));
  run.quantitiesRetaken = 3;
  const std::vector<std::string> expected = {
      "Exiting TRADE Macro: turn limit reached (300)",
      "Turns used 101, credits gained 12,000, 118 a turn",
      "Deals 2: bought at 96.0%, sold at 105.0% of first price",
      "Share of best price 99.50% (P-Probe, 1 of 2 deals)",
      "Quantities refused and retaken as offered: 3",
  };
  // 5,000 turns before, 4,899 left: 101 used. 12,000 / 101 = 118.8, shown as 118. 960 of 1,000 is
  // 96.0% and 1,050 of 1,000 is 105.0%. The probe's share covers 1 of the 2 deals.
  EXPECT_EQ(SummaryLines(run), expected);
  // No summary line may be longer than 64 characters.
  for (const std::string& line : SummaryLines(run)) EXPECT_LE(line.size(), 64u) << line;
}

}  // namespace
}  // namespace corvane
