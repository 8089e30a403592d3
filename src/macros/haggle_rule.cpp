#include "macros/haggle_rule.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace corvane {
namespace {

constexpr std::int64_t kMaxAmount = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMinOffer = 1;

std::int32_t ClampOffer(std::int64_t offer) {
  if (offer < kMinOffer) return kMinOffer;
  if (offer > kMaxAmount) return kMaxAmount;
  return static_cast<std::int32_t>(offer);
}

std::int64_t Distance(std::int32_t a, std::int32_t b) {
  return std::llabs(static_cast<std::int64_t>(a) - b);
}

bool Usable(double v) { return std::isfinite(v); }

// A factor moves the offers toward the port only when it is above 0.
bool SaneFactor(double factor) { return Usable(factor) && factor > 0; }

// An opening offer below the port's asking price when buying, above its
// bid when selling, and not absurdly far from it.
bool SaneRatio(HaggleSide side, double ratio) {
  if (!Usable(ratio)) return false;
  return side == HaggleSide::Buy ? ratio >= kBuyRatioBand.low && ratio <= kBuyRatioBand.high
                                 : ratio >= kSellRatioBand.low && ratio <= kSellRatioBand.high;
}

// Assigns only a sane value: a re-estimate that went wrong keeps the old
// term.
void KeepRatio(HaggleSide side, double& ratio, double value) {
  if (SaneRatio(side, value)) ratio = value;
}
void KeepFactor(double& factor, double value) {
  if (SaneFactor(value)) factor = value;
}

}  // namespace

PortTerms StartingTerms(const TradeSettings& settings) {
  PortTerms terms;
  for (int p = 1; p <= kProductCount; ++p) {
    terms.buyRatio[p] = settings.buyMargin;
    terms.sellRatio[p] = settings.sellMargin;
    terms.factor[p] = settings.tradingFactor;
  }
  return terms;
}

HaggleTerms TermsFor(PortTerms& terms, HaggleSide side, int product) {
  auto p = static_cast<std::size_t>(product);
  return HaggleTerms{side == HaggleSide::Buy ? terms.buyRatio[p] : terms.sellRatio[p],
                     terms.factor[p]};
}

std::int64_t RoundHalfAway(double value) {
  constexpr double kLimit = static_cast<double>(kMaxAmount);
  if (!std::isfinite(value)) return 0;
  if (value > kLimit) return kMaxAmount;
  if (value < -kLimit) return -kMaxAmount;
  return std::llround(value);
}

void ComputeOffer(HaggleState& h, const HaggleTerms& terms, bool finalPrice) {
  if (h.lastPortPrice > 0) {
    std::int64_t move = Distance(h.portPrice, h.lastPortPrice);
    std::int64_t step = RoundHalfAway(terms.factor * static_cast<double>(move));
    if (move < 1) ++step;
    if (finalPrice) ++step;
    std::int64_t offer = h.side == HaggleSide::Buy ? h.offer + step : h.offer - step;
    h.offer = ClampOffer(offer);
    h.lastPortPrice = h.portPrice;
  } else {
    h.lastPortPrice = h.portPrice;
    h.offer = ClampOffer(RoundHalfAway(terms.ratio * h.portPrice));
  }
}

bool SuggestionReplacesPrice(std::int32_t portPrice, std::int32_t suggested) {
  return 2 * static_cast<std::int64_t>(portPrice) < suggested;
}

void OnCounterOffer(HaggleState& h, const HaggleTerms& terms, std::int32_t counterPrice,
                    double deltaOffer) {
  const bool buying = h.side == HaggleSide::Buy;
  // Buying, the macro's offer lies below the port's price and the ratio
  // is moved up by the gap; selling, it lies above and the ratio goes down.
  const double sign = buying ? 1.0 : -1.0;
  h.closed = false;
  h.portPrice = counterPrice;

  if (h.afterFirstCounter) {  // the second counter-offer
    h.afterFirstCounter = false;
    auto move1 = static_cast<double>(Distance(h.lastPortPrice, h.firstPortPrice));
    auto move2 = static_cast<double>(Distance(h.portPrice, h.lastPortPrice));
    bool large = buying ? move1 >= deltaOffer : move1 > deltaOffer;
    double plus1 = terms.factor + 1;
    if (large && move1 != 0 && plus1 != 0 && h.firstPortPrice != 0) {
      double t = 1 / plus1 - move2 / move1;
      if (t != 0) {
        double factor = 1 / t - 1;
        double ratio = (h.firstOffer + sign * move1 / t) / h.firstPortPrice;
        if (SaneFactor(factor) && SaneRatio(h.side, ratio)) {
          terms.factor = factor;
          terms.ratio = ratio;
        }
      }
    }
  }
  if (h.beforeFirstCounter) {  // the first counter-offer
    h.afterFirstCounter = true;
    h.firstPortPrice = h.lastPortPrice;
    h.firstOffer = h.offer;
    auto move1 = static_cast<double>(Distance(h.portPrice, h.lastPortPrice));
    double plus1 = terms.factor + 1;
    if (plus1 != 0 && h.firstPortPrice != 0) {
      double t = 1 / plus1;
      if (t != 0) KeepRatio(h.side, terms.ratio, (h.firstOffer + sign * move1 / t) / h.firstPortPrice);
    }
  }
  h.beforeFirstCounter = false;
}

void OnDealClosed(const HaggleState& h, const HaggleTerms& terms, const DealClose& close,
                  double deltaPsp) {
  const bool buying = h.side == HaggleSide::Buy;
  if (h.beforeFirstCounter) {  // the first offer was taken
    if (close.probeReport && close.probeRatio != 0)
      KeepRatio(h.side, terms.ratio, buying ? terms.ratio * close.probeRatio : terms.ratio / close.probeRatio);
    if (close.experience && close.experienceFromOne)
      KeepRatio(h.side, terms.ratio, terms.ratio + (buying ? -0.01 : 0.01));
    if (close.creditsReport) KeepRatio(h.side, terms.ratio, terms.ratio + (buying ? -0.03 : 0.03));
    return;
  }
  if (!h.afterFirstCounter) return;  // two or more counter-offers: nothing learned

  // Taken after one counter-offer: the factor is estimated from where the
  // best price lay, as each report tells it, against the port's first move.
  auto move = static_cast<double>(Distance(h.lastPortPrice, h.firstPortPrice));
  if (!(move > deltaPsp) || move == 0) return;
  auto estimate = [&](double share) {
    double offer = h.offer;
    if (buying)
      KeepFactor(terms.factor, std::fabs(offer * share - h.firstOffer) / move);
    else  // the sell side's estimate keeps its sign: below 0 it is not kept
      KeepFactor(terms.factor, (h.firstOffer - offer / share) / move);
  };
  if (close.probeReport && close.probeRatio != 0) estimate(close.probeRatio);
  if (close.experience) estimate(0.99);
  if (close.creditsReport) estimate(0.98);
}

}  // namespace corvane
