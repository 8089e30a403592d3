#include "sim/haggle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/rng.h"

namespace twsim {
namespace {

Goods Temper(int markup, int concession, int patience) {
  Goods g;
  g.markupPerMille = markup;
  g.concessionPerMille = concession;
  g.patience = patience;
  return g;
}

TEST(Haggle, OpensBeyondTheBestPriceOnThePortsSide) {
  Haggle selling(true, 1000, Temper(60, 430, 2));
  EXPECT_EQ(selling.Price(), 1060);
  Haggle buying(false, 1000, Temper(60, 430, 2));
  EXPECT_EQ(buying.Price(), 940);
}

TEST(Haggle, AcceptsAnyOfferAtOrBeyondTheBestPrice) {
  for (int offer : {1000, 1001, 1060, 1500}) {
    Haggle h(true, 1000, Temper(60, 430, 2));
    EXPECT_EQ(h.Offer(offer), HaggleReply::Accepted) << offer;
  }
  for (int offer : {1000, 999, 940, 900}) {
    Haggle h(false, 1000, Temper(60, 430, 2));
    EXPECT_EQ(h.Offer(offer), HaggleReply::Accepted) << offer;
  }
}

TEST(Haggle, CountersTowardTheOfferThenNamesAFinalOfferThenRefuses) {
  Haggle h(true, 1000, Temper(60, 430, 2));
  EXPECT_EQ(h.Offer(970), HaggleReply::Counter);
  // 43% of the 30 the offer is short: the port comes down 13.
  EXPECT_EQ(h.Price(), 1047);
  EXPECT_FALSE(h.FinalGiven());
  EXPECT_EQ(h.Offer(990), HaggleReply::FinalOffer);
  EXPECT_EQ(h.Price(), 1043);
  EXPECT_TRUE(h.FinalGiven());
  EXPECT_EQ(h.Offer(999), HaggleReply::Refused);

  Haggle last(false, 1000, Temper(60, 430, 1));
  EXPECT_EQ(last.Offer(1020), HaggleReply::FinalOffer);
  EXPECT_EQ(last.Price(), 949);
  EXPECT_EQ(last.Offer(1000), HaggleReply::Accepted);
}

TEST(Haggle, NeverCountersPastTheBestPriceAndMovesAtLeastOne) {
  Haggle h(true, 1000, Temper(10, 460, 3));  // opens at 1010
  EXPECT_EQ(h.Offer(860), HaggleReply::Counter);
  EXPECT_EQ(h.Price(), 1003);  // at most two thirds of the room left
  EXPECT_EQ(h.Offer(999), HaggleReply::Counter);
  EXPECT_EQ(h.Price(), 1002);  // a tiny shortfall still moves the price by one
  EXPECT_GE(h.Price(), h.Best());
}

TEST(Haggle, AnInsultingOfferEndsTheTalks) {
  EXPECT_EQ(Haggle(true, 1000, Temper(60, 430, 3)).Offer(800), HaggleReply::Refused);
  EXPECT_EQ(Haggle(false, 1000, Temper(60, 430, 3)).Offer(1200), HaggleReply::Refused);
}

TEST(Haggle, RewardsFollowTheDealsQuality) {
  struct Case {
    double quality;
    bool afterFinal;
    int experience;
    bool probe;
  } cases[] = {
      {1.0, false, 3, true},   {0.996, false, 3, true}, {0.99, false, 2, true}, {0.98, false, 2, true},
      {0.975, false, 1, false}, {0.96, false, 0, false}, {0.5, false, 0, false}, {1.0, true, 0, false},
  };
  for (const auto& c : cases) {
    DealReward r = RewardFor(c.quality, c.afterFinal);
    EXPECT_EQ(r.experience, c.experience) << c.quality;
    EXPECT_EQ(r.probeEstimate, c.probe) << c.quality;
  }
}

TEST(Haggle, BestPriceFollowsTheStock) {
  Goods selling;
  selling.maximum = 2000;
  selling.amount = 2000;
  const int full = BestPrice(selling, 0, 60);
  selling.amount = 200;
  EXPECT_GT(BestPrice(selling, 0, 60), full);  // scarce goods cost more
  Goods buying;
  buying.buys = true;
  buying.maximum = 2000;
  buying.amount = 2000;
  const int eager = BestPrice(buying, 0, 60);
  buying.amount = 200;
  EXPECT_LT(BestPrice(buying, 0, 60), eager);  // a sated port pays less
  EXPECT_GT(eager, full);  // carrying goods from a full seller to an eager buyer pays
  EXPECT_EQ(BestPrice(selling, 0, 0), 0);
}

// The rule a good trader uses: open a little inside the port's price, then
// move by 7/3 of each of the port's moves, one more after a final offer.
struct DealOutcome {
  bool closed = false;
  long price = 0;
};

DealOutcome HaggleWell(Haggle& h) {
  const int sign = h.PortSells() ? 1 : -1;
  long offer = std::lround(h.Price() * (h.PortSells() ? 0.96 : 1.04));
  long last = h.Price();
  for (int round = 0; round < 10; ++round) {
    switch (h.Offer(static_cast<int>(offer))) {
      case HaggleReply::Accepted:
        return {true, offer};
      case HaggleReply::Refused:
        return {false, 0};
      case HaggleReply::Counter:
      case HaggleReply::FinalOffer: {
        long move = std::labs(h.Price() - last);
        last = h.Price();
        offer += sign * (std::lround(7.0 / 3.0 * move) + (move < 1 ? 1 : 0) + (h.FinalGiven() ? 1 : 0));
        break;
      }
    }
  }
  return {false, 0};
}

TEST(Haggle, AGoodHagglerEarnsMoreThanOneWhoTakesTheFirstPrice) {
  Rng rng(99);
  // What each trader gives away against the best price: paying more than
  // it, or being paid less.
  long naiveLoss = 0;
  long hagglerLoss = 0;
  int refused = 0;
  const int deals = 2000;
  for (int i = 0; i < deals; ++i) {
    const bool portSells = i % 2 == 0;
    const int best = rng.Between(500, 6000);
    const Goods temper = Temper(rng.Between(20, 60), rng.Between(430, 470), rng.Between(1, 3));
    Haggle naive(portSells, best, temper);
    naiveLoss += portSells ? naive.Price() - best : best - naive.Price();
    Haggle good(portSells, best, temper);
    DealOutcome outcome = HaggleWell(good);
    if (!outcome.closed) {
      ++refused;
      continue;
    }
    hagglerLoss += portSells ? outcome.price - best : best - outcome.price;
  }
  EXPECT_LT(refused, deals / 100);
  EXPECT_GE(hagglerLoss, 0);
  EXPECT_LT(hagglerLoss * 4, naiveLoss) << hagglerLoss << " against " << naiveLoss;
}

}  // namespace
}  // namespace twsim
