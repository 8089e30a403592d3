#pragma once
// The adaptive haggling rule of the trade macro, apart from any I/O: the
// opening ratio and price factor a port is met with, the offers computed
// from the port's prices, and the re-estimates of both at the first two
// counter-offers and at the close of a deal.
//
// Amounts are 32-bit: a full load of a large ship costs far more than
// 32767 credits. Every offer stays between 1 and the largest 32-bit value,
// so a wrapped or negative number is never sent to the game. A re-estimate
// that would divide by zero, give a value that is not finite, a factor of
// 0 or below (offers that no longer move toward the port) or an opening
// ratio outside its band is skipped, and the old terms stay.

#include <array>
#include <cstdint>

#include "macros/port_model.h"
#include "macros/trade_settings.h"

namespace corvane {

// The opening ratios a re-estimate may give: a buy offer opens at most at
// the port's asking price, a sell offer at least at its bid, neither
// further off than the bands allow.
struct RatioBand {
  double low;
  double high;
};
inline constexpr RatioBand kBuyRatioBand{0.5, 1.0};
inline constexpr RatioBand kSellRatioBand{1.0, 2.0};

// What the macro has learned about one port, per product 1..3 (index 0 is
// unused).
struct PortTerms {
  std::array<double, kProductCount + 1> buyRatio{};
  std::array<double, kProductCount + 1> sellRatio{};
  std::array<double, kProductCount + 1> factor{};
};

PortTerms StartingTerms(const TradeSettings& settings);

// How many times a haggle answers a port's joke at an absurd offer with a
// new offer before it gives up.
inline constexpr int kAbsurdOfferRetries = 3;

// Buy: the port sells to the ship (offers rise). Sell: the port buys from
// the ship (offers fall).
enum class HaggleSide { Buy, Sell };

struct HaggleState {
  HaggleSide side = HaggleSide::Buy;
  std::int32_t portPrice = 0;      // the price the port has just named
  std::int32_t lastPortPrice = 0;  // the price the current offer was made from
  std::int32_t offer = 0;
  std::int32_t firstPortPrice = 0;
  std::int32_t firstOffer = 0;
  bool beforeFirstCounter = true;
  bool afterFirstCounter = false;
  bool closed = false;
};

// The terms one haggle reads and re-estimates: the ratio of its side and
// the factor of its product at this port.
struct HaggleTerms {
  double& ratio;
  double& factor;
};
HaggleTerms TermsFor(PortTerms& terms, HaggleSide side, int product);

// Rounds to the nearest whole number, halves away from zero, and keeps the
// result inside the 32-bit range.
std::int64_t RoundHalfAway(double value);

// The offer for the port's price h.portPrice: the opening offer (ratio
// times the price) when no price came before, else the last offer moved
// by factor times the port's move, one more when the port did not move,
// one more when it called its price final.
void ComputeOffer(HaggleState& h, const HaggleTerms& terms, bool finalPrice);

// The offer prompt's suggested amount replaces the port's price when it is
// more than twice that price.
bool SuggestionReplacesPrice(std::int32_t portPrice, std::int32_t suggested);

// A counter-offer at counterPrice: re-estimates the ratio at the first one
// and the factor and ratio at the second (when the port's first move
// reached deltaOffer: at least it when buying, above it when selling).
void OnCounterOffer(HaggleState& h, const HaggleTerms& terms, std::int32_t counterPrice,
                    double deltaOffer);

// What the line after an offer showed of a deal the port took: the
// P-Probe's estimate, the experience points, the player's credits.
struct DealClose {
  bool probeReport = false;
  double probeRatio = 1.0;  // the estimate, 0.8..1.0
  bool experience = false;
  bool experienceFromOne = false;  // the points began with "1"
  bool creditsReport = false;
};

// The corrections at the close of a deal taken at the first offer or
// after one counter-offer; a deal that took more changes nothing.
void OnDealClosed(const HaggleState& h, const HaggleTerms& terms, const DealClose& close,
                  double deltaPsp);

}  // namespace corvane
