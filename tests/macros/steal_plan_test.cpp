// The arithmetic of the steal macros: the theft plan from experience and
// holds, and the 5 point haggle's offers and memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "macros/five_point_rule.h"
#include "macros/steal_display.h"
#include "macros/steal_plan.h"

namespace corvane {
namespace {

struct PlanCase {
  std::int32_t experience, totalHolds;
  std::int32_t holdsPerTheft, thefts;
  double efficiency;
};

TEST(PlanThefts, Table) {
  const PlanCase cases[] = {
      // Five thefts of four holds would fill all 20, but four of five win.
      {100, 20, 5, 4, 3.6703},
      // The limit of 15 holds: one theft beats two of 10.
      {300, 20, 15, 1, 7.225},
      // No experience: one theft of everything.
      {0, 20, 20, 1, 20 * 0.9666666667 / 2},
      {-50, 20, 20, 1, 20 * 0.9666666667 / 2},
      // A limit that covers all the holds: the one-theft formula.
      {1000, 20, 20, 1, (20 - (20 + 5.0) * 0.0333333333) / 2},
      // Experience 1..9 rounds to a limit of 0 holds: taken as 1, no
      // division by zero (a theft of one hold at a time).
      {9, 3, 1, 3, (3.0 - (2.0 + 0.045) * (1 - 0.9666666667 * 0.9666666667 * 0.9666666667)) / 4},
      // Experience 10 is the first limit of one hold.
      {10, 1, 1, 1, (1 - (1 + 0.05) * 0.0333333333) / 2},
  };
  for (const PlanCase& c : cases) {
    StealPlan plan = PlanThefts(c.experience, c.totalHolds);
    EXPECT_EQ(plan.holdsPerTheft, c.holdsPerTheft) << c.experience << "/" << c.totalHolds;
    EXPECT_EQ(plan.thefts, c.thefts) << c.experience << "/" << c.totalHolds;
    EXPECT_NEAR(plan.efficiency, c.efficiency, 1e-3) << c.experience << "/" << c.totalHolds;
  }
}

TEST(PlanThefts, LargestInputsEndWithAPlanWithinTheHolds) {
  StealPlan plan = PlanThefts(std::numeric_limits<std::int32_t>::max(), 32767);
  EXPECT_EQ(plan.holdsPerTheft, 32767);
  EXPECT_EQ(plan.thefts, 1);
  plan = PlanThefts(10, 32767);  // a limit of one hold: 32768 candidates
  EXPECT_GE(plan.thefts, 1);
  EXPECT_LE(static_cast<std::int64_t>(plan.thefts) * plan.holdsPerTheft, 32767);
}

TEST(FivePointRule, NoSaleRememberedOffersThePortsPrice) {
  FivePointMemory m;
  FivePointHaggle h{.portPrice = 4321};
  EXPECT_EQ(ComputeFivePointOffer(m, h, 100), FivePointStep::NoMemory);
  EXPECT_EQ(h.offer, 4321);
  EXPECT_EQ(m.refPrice, 4321);
}

TEST(FivePointRule, WorkedExampleFirstOfferThenCounter) {
  FivePointMemory m{.bestPrice = 5000, .refPrice = 4800};
  FivePointHaggle h{.portPrice = 4950};
  EXPECT_EQ(ComputeFivePointOffer(m, h, 100), FivePointStep::FirstOffer);
  EXPECT_DOUBLE_EQ(h.deltaHolds, 1.5);
  EXPECT_EQ(h.offer, 5200);
  OnFivePointCounter(h);
  h.portPrice = 5010;
  EXPECT_EQ(ComputeFivePointOffer(m, h, 100), FivePointStep::AfterCounter);
  EXPECT_EQ(m.bestPrice, 5018);
  EXPECT_EQ(h.offer, 5061) << "60 x 2.333333333 is just below 140";
}

TEST(FivePointRule, FirstOfferOnMultiplesOfFiveOnlyForLoadsOf100And150) {
  struct Case {
    std::int32_t holds, portPrice, offer;
  };
  // bestPrice 5003, refPrice 4800: the port's move per hold rounds to 0.
  const Case cases[] = {{100, 4810, 5000}, {150, 4810, 5000}, {120, 4810, 5003}, {99, 4810, 5003}};
  for (const Case& c : cases) {
    FivePointMemory m{.bestPrice = 5003, .refPrice = 4800};
    FivePointHaggle h{.portPrice = c.portPrice};
    ComputeFivePointOffer(m, h, c.holds);
    EXPECT_EQ(h.offer, c.offer) << c.holds;
  }
}

TEST(FivePointRule, CounterThatDoesNotMoveLowersByOneThenToAMultipleOfFive) {
  FivePointMemory m{.bestPrice = 5000, .refPrice = 4800};
  FivePointHaggle h{.portPrice = 4950, .offer = 5203, .counterPrice = 4950, .prevOffer = 5203};
  ComputeFivePointOffer(m, h, 100);
  EXPECT_EQ(h.offer, 5200);
  EXPECT_EQ(m.bestPrice, 5000);
  h.prevOffer = 5200;
  ComputeFivePointOffer(m, h, 100);
  EXPECT_EQ(h.offer, 5195);
}

TEST(FivePointRule, NoHoldsNoDivisionAndNoOfferBelowOne) {
  FivePointMemory m{.bestPrice = 500, .refPrice = 4800};
  FivePointHaggle h{.portPrice = 4000};
  ComputeFivePointOffer(m, h, 0);
  EXPECT_EQ(h.deltaHolds, 0);
  EXPECT_EQ(h.offer, 1) << "500 - 800 is never sent";
  h.counterPrice = 100;
  h.prevOffer = 10;
  h.portPrice = 9000;
  ComputeFivePointOffer(m, h, 0);
  EXPECT_EQ(h.offer, 1);
}

TEST(FivePointRule, SaleRemembersTheOfferScaledByHowCloseItCame) {
  FivePointMemory m;
  FivePointHaggle h{.portPrice = 4950, .offer = 5061};
  OnFivePointSale(m, h, 0.96);
  EXPECT_EQ(m.bestPrice, 5272);  // 5061 / 0.96 = 5271.875
  EXPECT_EQ(m.refPrice, 4950);
  OnFivePointSale(m, h, 0.99);
  EXPECT_EQ(m.bestPrice, 5112);  // 5112.12
}

TEST(StealDisplay, TitlesAndTheFivePointLine) {
  EXPECT_EQ(TheftTitle(StealMode::StealSell).size(), 59u);
  EXPECT_EQ(TheftTitle(StealMode::HalfSteal), "      === ALT 7 - Half-Steal Steal/Sell. ALT Q Quits. ===  ");
  EXPECT_EQ(kStealSellTitle.size(), 61u);
  EXPECT_EQ(kMultiStealTitle.size(), 63u);
  EXPECT_EQ(kHalfStealTitle.size(), 62u);
  EXPECT_EQ(FivePointText(1.5, 5200), " Delta Holds =  1.50 Best price = 5200");
}

}  // namespace
}  // namespace corvane
