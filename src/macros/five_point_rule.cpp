/*
 * Works out each offer of the five point method from plain numbers, using the memory kept between
 * sales and the state of one haggle. ComputeFivePointOffer chooses its case from whether a best
 * price is remembered and whether a counter-offer came. OnFivePointCounter must run after each
 * counter-offer so the next offer starts from the last one, and OnFivePointSale updates the memory
 * after a sale.
 */
#include "macros/five_point_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "macros/haggle_rule.h"

namespace corvane {
namespace {

// Fixed by the method, not taken from the trade settings: the share of a
// counter move added to the best price, and a little below 7/3 for the
// offer's step down.
constexpr double kBestPriceShare = 0.3;
constexpr double kOfferStep = 2.333333333;
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

std::int32_t Amount(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 1, kMax)); }
std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), kMax));
}
std::int64_t Trunc(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int64_t>(std::clamp(std::trunc(v), -static_cast<double>(kMax), static_cast<double>(kMax)));
}

}  // namespace

FivePointStep ComputeFivePointOffer(FivePointMemory& m, FivePointHaggle& h, std::int32_t holds) {
  if (m.bestPrice < 1) {
    m.refPrice = h.portPrice;
    h.offer = Amount(h.portPrice);
    h.deltaHolds = 0;
    return FivePointStep::NoMemory;
  }
  if (h.counterPrice < 1) {
    std::int64_t d = static_cast<std::int64_t>(h.portPrice) - m.refPrice;
    if (holds >= 1) {
      h.deltaHolds = static_cast<double>(d) / holds;
      // With a remembered best price of 5000 and a reference price of 4000, a port now at 4300 on
      // 100 holds gives d 300 and deltaHolds 3. The offer is then 5300, already a multiple of 5.
      d = RoundHalfAway(h.deltaHolds) * holds;
    } else {
      h.deltaHolds = 0;
    }
    std::int64_t offer = m.bestPrice + d;
    if (holds == 100 || holds == 150) offer = offer / 5 * 5;
    h.offer = Amount(offer);
    return FivePointStep::FirstOffer;
  }
  const std::int64_t d = static_cast<std::int64_t>(h.portPrice) - h.counterPrice;
  h.deltaHolds = holds >= 1 ? static_cast<double>(d) / (holds * kBestPriceShare) : 0;
  m.bestPrice = Clamp32(m.bestPrice + Trunc(static_cast<double>(d) * kBestPriceShare));
  std::int64_t offer = h.prevOffer - Trunc(static_cast<double>(d) * kOfferStep);
  // When the port's price did not rise, the offer is also moved down to a multiple of 5 below it:
  // 5533 becomes 5530.
  if (d < 1) offer = (offer - 1) / 5 * 5;
  h.offer = Amount(offer);
  return FivePointStep::AfterCounter;
}

void OnFivePointCounter(FivePointHaggle& h) {
  h.prevOffer = h.offer;
  h.counterPrice = h.portPrice;
}

void OnFivePointSale(FivePointMemory& m, const FivePointHaggle& h, double r) {
  if (!(r > 0)) return;
  m.bestPrice = static_cast<std::int32_t>(std::clamp<std::int64_t>(RoundHalfAway(h.offer / r), 0, kMax));
  m.refPrice = h.portPrice;
}

}  // namespace corvane
