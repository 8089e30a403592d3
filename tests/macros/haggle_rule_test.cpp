// The haggling arithmetic: offers from the port's prices, the re-estimates
// at the counter-offers and at the close, and what never gets into the
// terms or onto the line.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "macros/haggle_rule.h"

namespace corvane::testing {
namespace {

struct Terms {
  double ratio;
  double factor;
  HaggleTerms ref() { return HaggleTerms{ratio, factor}; }
};

TEST(HaggleRuleTest, WorkedExampleToTheDigit) {
  Terms terms{0.96, 2.3333333};
  HaggleState h{.side = HaggleSide::Buy};
  h.portPrice = 1000;
  ComputeOffer(h, terms.ref(), false);
  EXPECT_EQ(h.offer, 960);

  OnCounterOffer(h, terms.ref(), 990, 25);
  EXPECT_NEAR(terms.ratio, 0.99333, 0.000005);
  ComputeOffer(h, terms.ref(), false);
  EXPECT_EQ(h.offer, 983);

  // The port takes it and the next line reports the player's credits.
  DealClose close{.creditsReport = true};
  OnDealClosed(h, terms.ref(), close, 4);
  EXPECT_NEAR(terms.factor, 0.334, 1e-9);
}

TEST(HaggleRuleTest, RecordedSellHaggleOffers) {
  // The port bids 1,716, then 1,730: the macro asks 1785, then 1752.
  Terms terms{1.04, 2.3333333};
  HaggleState h{.side = HaggleSide::Sell};
  h.portPrice = 1716;
  ComputeOffer(h, terms.ref(), false);
  EXPECT_EQ(h.offer, 1785);
  OnCounterOffer(h, terms.ref(), 1730, 25);
  EXPECT_NEAR(terms.ratio, (1785 - 14 * 3.3333333) / 1716, 1e-12);
  ComputeOffer(h, terms.ref(), false);
  EXPECT_EQ(h.offer, 1752);
}

TEST(HaggleRuleTest, PortThatDoesNotMoveStillGetsAMove) {
  struct Case {
    HaggleSide side;
    bool finalPrice;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{HaggleSide::Buy, false, 1001},
                                         {HaggleSide::Buy, true, 1002},
                                         {HaggleSide::Sell, false, 999},
                                         {HaggleSide::Sell, true, 998}}) {
    Terms terms{1.0, 2.3333333};
    HaggleState h{.side = c.side};
    h.lastPortPrice = 1500;
    h.portPrice = 1500;  // the counter-offer repeats the price
    h.offer = 1000;
    ComputeOffer(h, terms.ref(), c.finalPrice);
    EXPECT_EQ(h.offer, c.expected) << (c.side == HaggleSide::Buy ? "buy" : "sell") << c.finalPrice;
  }
}

// First price 1000, first offer at the ratio (0.90 buying, 1.10 selling),
// first counter-offer after a move of `move1`, second after a further
// move of 1: a re-estimate that keeps the factor above 0 and the ratio in
// its band.
Terms SecondCounter(HaggleSide side, int move1) {
  Terms terms{side == HaggleSide::Buy ? 0.90 : 1.10, 2.3333333};
  HaggleState h{.side = side};
  int sign = side == HaggleSide::Buy ? -1 : 1;
  h.portPrice = 1000;
  ComputeOffer(h, terms.ref(), false);
  OnCounterOffer(h, terms.ref(), 1000 + sign * move1, 25);
  ComputeOffer(h, terms.ref(), false);
  OnCounterOffer(h, terms.ref(), 1000 + sign * (move1 + 1), 25);
  return terms;
}

TEST(HaggleRuleTest, DeltaOfferEqualityReestimatesWhenBuyingOnly) {
  struct Case {
    HaggleSide side;
    int move1;
    bool reestimated;
  };
  for (const Case& c : std::vector<Case>{{HaggleSide::Buy, 24, false},
                                         {HaggleSide::Buy, 25, true},
                                         {HaggleSide::Sell, 25, false},
                                         {HaggleSide::Sell, 26, true}}) {
    Terms terms = SecondCounter(c.side, c.move1);
    EXPECT_EQ(terms.factor != 2.3333333, c.reestimated)
        << (c.side == HaggleSide::Buy ? "buy " : "sell ") << c.move1;
  }
  // t = 1/3.3333333 - 1/25: the factor becomes 1/t - 1.
  Terms terms = SecondCounter(HaggleSide::Buy, 25);
  double t = 1 / 3.3333333 - 1.0 / 25;
  EXPECT_NEAR(terms.factor, 1 / t - 1, 1e-9);
  EXPECT_NEAR(terms.ratio, (900 + 25 / t) / 1000, 1e-12);
}

TEST(HaggleRuleTest, SuggestedAmountReplacesThePriceOnlyAboveTwiceIt) {
  EXPECT_FALSE(SuggestionReplacesPrice(1000, 2000));
  EXPECT_TRUE(SuggestionReplacesPrice(1000, 2001));
  EXPECT_TRUE(SuggestionReplacesPrice(0, 1));
  EXPECT_FALSE(SuggestionReplacesPrice(30000, 60000)) << "no 16-bit overflow of twice the price";

  // Taken as a move from the first price: 960 + round(2.3333333 * 1500).
  Terms terms{0.96, 2.3333333};
  HaggleState h{.side = HaggleSide::Buy};
  h.portPrice = 1000;
  ComputeOffer(h, terms.ref(), false);
  h.portPrice = 2500;
  ComputeOffer(h, terms.ref(), false);
  EXPECT_EQ(h.offer, 960 + 3500);
}

TEST(HaggleRuleTest, DealClosingCorrectionsTable) {
  // Each deal: first price 1000, first offer at the ratio; "after" adds a
  // counter-offer of 990 and the second offer.
  struct Case {
    const char* name;
    HaggleSide side;
    bool afterCounter;
    DealClose close;
    double ratio;   // expected afterwards
    double factor;  // expected afterwards
  };
  const double f = 2.3333333;
  const double buyRatioAfter = (960 + 10 * (f + 1)) / 1000;
  const double sellRatioAfter = (1040 - 10 * (f + 1)) / 1000;
  const std::vector<Case> cases = {
      {"buy probe at once", HaggleSide::Buy, false, {.probeReport = true, .probeRatio = 0.95}, 0.96 * 0.95, f},
      {"buy experience 1", HaggleSide::Buy, false, {.experience = true, .experienceFromOne = true}, 0.95, f},
      {"buy experience 2", HaggleSide::Buy, false, {.experience = true}, 0.96, f},
      {"buy credits at once", HaggleSide::Buy, false, {.creditsReport = true}, 0.93, f},
      {"buy probe after one", HaggleSide::Buy, true, {.probeReport = true, .probeRatio = 0.95}, buyRatioAfter,
       std::fabs(983 * 0.95 - 960) / 10},
      {"buy experience after one", HaggleSide::Buy, true, {.experience = true}, buyRatioAfter,
       std::fabs(983 * 0.99 - 960) / 10},
      {"sell probe at once", HaggleSide::Sell, false, {.probeReport = true, .probeRatio = 0.95}, 1.04 / 0.95, f},
      {"sell experience 1", HaggleSide::Sell, false, {.experience = true, .experienceFromOne = true}, 1.05, f},
      {"sell credits at once", HaggleSide::Sell, false, {.creditsReport = true}, 1.07, f},
      // (1040 - 1017 / 0.95) / 10 is below 0: offers that no longer fall
      // toward the port's bid, so the factor stays.
      {"sell probe after one", HaggleSide::Sell, true, {.probeReport = true, .probeRatio = 0.95}, sellRatioAfter, f},
      {"sell credits after one", HaggleSide::Sell, true, {.creditsReport = true}, sellRatioAfter,
       (1040 - 1017 / 0.98) / 10},
  };
  for (const Case& c : cases) {
    const bool buying = c.side == HaggleSide::Buy;
    Terms terms{buying ? 0.96 : 1.04, f};
    HaggleState h{.side = c.side};
    h.portPrice = 1000;
    ComputeOffer(h, terms.ref(), false);
    if (c.afterCounter) {
      OnCounterOffer(h, terms.ref(), buying ? 990 : 1010, 25);
      ComputeOffer(h, terms.ref(), false);
      EXPECT_EQ(h.offer, buying ? 983 : 1017) << c.name;
    }
    OnDealClosed(h, terms.ref(), c.close, 4);
    EXPECT_NEAR(terms.ratio, c.ratio, 1e-12) << c.name;
    EXPECT_NEAR(terms.factor, c.factor, 1e-12) << c.name;
  }
}

TEST(HaggleRuleTest, SmallFirstMoveOrTwoCountersLeaveTheFactor) {
  Terms terms{0.96, 2.3333333};
  HaggleState h{.side = HaggleSide::Buy};
  h.portPrice = 1000;
  ComputeOffer(h, terms.ref(), false);
  OnCounterOffer(h, terms.ref(), 996, 25);  // a move of 4 is not above deltaPsp 4
  ComputeOffer(h, terms.ref(), false);
  OnDealClosed(h, terms.ref(), {.creditsReport = true}, 4);
  EXPECT_EQ(terms.factor, 2.3333333);

  OnCounterOffer(h, terms.ref(), 990, 100);  // second counter: afterFirstCounter ends
  ComputeOffer(h, terms.ref(), false);
  double ratio = terms.ratio;
  OnDealClosed(h, terms.ref(), {.creditsReport = true}, 4);
  EXPECT_EQ(terms.factor, 2.3333333);
  EXPECT_EQ(terms.ratio, ratio);
}

TEST(HaggleRuleTest, ReestimatesThatWouldDivideByZeroKeepTheOldTerms) {
  // A price line without digits gives a first price of 0.
  {
    Terms terms{0.96, 2.3333333};
    HaggleState h{.side = HaggleSide::Buy};
    h.portPrice = 0;
    ComputeOffer(h, terms.ref(), false);
    OnCounterOffer(h, terms.ref(), 990, 25);
    EXPECT_EQ(terms.ratio, 0.96);
  }
  // A factor of -1 (learned on the sell side, which keeps the sign).
  {
    Terms terms{1.04, -1.0};
    HaggleState h{.side = HaggleSide::Sell};
    h.portPrice = 1000;
    ComputeOffer(h, terms.ref(), false);
    OnCounterOffer(h, terms.ref(), 1050, 25);
    ComputeOffer(h, terms.ref(), false);
    OnCounterOffer(h, terms.ref(), 1080, 25);
    EXPECT_EQ(terms.ratio, 1.04);
    EXPECT_EQ(terms.factor, -1.0);
  }
  // t reaching 0 exactly: 1/(f+1) equal to move2/move1.
  {
    Terms terms{0.96, 1.0};  // 1/(f+1) = 0.5
    HaggleState h{.side = HaggleSide::Buy};
    h.portPrice = 1000;
    ComputeOffer(h, terms.ref(), false);
    OnCounterOffer(h, terms.ref(), 960, 25);  // move1 40
    double ratio = terms.ratio;
    ComputeOffer(h, terms.ref(), false);
    OnCounterOffer(h, terms.ref(), 940, 25);  // move2 20: t = 0.5 - 0.5
    EXPECT_EQ(terms.factor, 1.0);
    EXPECT_EQ(terms.ratio, ratio);
    EXPECT_TRUE(std::isfinite(terms.ratio));
  }
}

TEST(HaggleRuleTest, ReestimateGivingAFactorOfZeroOrBelowKeepsTheOldTerms) {
  // The port asks 1000, counters 975, then 965: t = 1/3.3333333 - 10/25
  // is -0.1, and a factor of -11 would move the offers away from the port.
  Terms terms{0.96, 2.3333333};
  HaggleState h{.side = HaggleSide::Buy};
  h.portPrice = 1000;
  ComputeOffer(h, terms.ref(), false);
  OnCounterOffer(h, terms.ref(), 975, 25);
  ComputeOffer(h, terms.ref(), false);
  const std::int32_t second = h.offer;
  OnCounterOffer(h, terms.ref(), 965, 25);
  EXPECT_EQ(terms.factor, 2.3333333);
  ComputeOffer(h, terms.ref(), false);
  EXPECT_GT(h.offer, second) << "a buy offer still rises toward the port";

  // The same on the sell side: the port bids 1000, then 1025, then 1035.
  Terms sell{1.04, 2.3333333};
  HaggleState s{.side = HaggleSide::Sell};
  s.portPrice = 1000;
  ComputeOffer(s, sell.ref(), false);
  OnCounterOffer(s, sell.ref(), 1026, 25);
  ComputeOffer(s, sell.ref(), false);
  OnCounterOffer(s, sell.ref(), 1036, 25);
  EXPECT_EQ(sell.factor, 2.3333333);
}

TEST(HaggleRuleTest, ReestimatedRatiosOutsideTheirBandKeepTheOldRatio) {
  // A first move of 40 from 1000 would put the opening buy ratio at
  // (960 + 40 * 3.33) / 1000 = 1.09: a first offer above the asking price.
  Terms buy{0.96, 2.3333333};
  HaggleState b{.side = HaggleSide::Buy};
  b.portPrice = 1000;
  ComputeOffer(b, buy.ref(), false);
  OnCounterOffer(b, buy.ref(), 960, 25);
  EXPECT_EQ(buy.ratio, 0.96);
  // Selling, the same move would open below the port's bid.
  Terms sell{1.04, 2.3333333};
  HaggleState s{.side = HaggleSide::Sell};
  s.portPrice = 1000;
  ComputeOffer(s, sell.ref(), false);
  OnCounterOffer(s, sell.ref(), 1040, 25);
  EXPECT_EQ(sell.ratio, 1.04);
}

TEST(HaggleRuleTest, AmountsAbove32767HaggleAndOffersNeverWrapOrGoNegative) {
  Terms terms{0.96, 2.3333333};
  HaggleState h{.side = HaggleSide::Buy};
  h.portPrice = 52'480;
  ComputeOffer(h, terms.ref(), false);
  EXPECT_EQ(h.offer, 50'381);
  OnCounterOffer(h, terms.ref(), 51'900, 25);
  ComputeOffer(h, terms.ref(), false);
  EXPECT_EQ(h.offer, 50'381 + 1353);
  EXPECT_NEAR(terms.ratio, (50'381 + 580 * 3.3333333) / 52'480, 1e-12);

  // A learned factor that would drive a sell offer below zero.
  Terms wild{1.04, 500.0};
  HaggleState s{.side = HaggleSide::Sell};
  s.portPrice = 1000;
  ComputeOffer(s, wild.ref(), false);
  s.portPrice = 1100;
  ComputeOffer(s, wild.ref(), false);
  EXPECT_GE(s.offer, 1);

  // And one that would pass the 32-bit range.
  Terms huge{1.0, 1e12};
  HaggleState b{.side = HaggleSide::Buy};
  b.portPrice = 1000;
  ComputeOffer(b, huge.ref(), false);
  b.portPrice = 2000;
  ComputeOffer(b, huge.ref(), false);
  EXPECT_EQ(b.offer, 2147483647);
}

}  // namespace
}  // namespace corvane::testing
