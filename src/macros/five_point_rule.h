#pragma once
// The "5 point" way of selling stolen Equipment back to a port, apart from
// any I/O: the first offer starts from the best price remembered from the
// last sale, moved by the port's change in price per hold, and kept on a
// multiple of 5 for loads of 100 or 150 holds; later offers come down by
// a little less than 7/3 of each move of the port.
//
// Amounts are 32-bit and every offer stays between 1 and the largest
// 32-bit value, so nothing negative or wrapped is ever sent.

#include <cstdint>

namespace corvane {

// Kept for the whole run of a macro; both 0 at its start.
struct FivePointMemory {
  std::int32_t bestPrice = 0;  // asked at the next visit's first offer
  std::int32_t refPrice = 0;   // the port's price at the last closed sale
};

// One haggle over one load.
struct FivePointHaggle {
  std::int32_t portPrice = 0;
  std::int32_t offer = 0;
  std::int32_t counterPrice = 0;  // the port price the last offer answered; 0 before a counter
  std::int32_t prevOffer = 0;     // the offer the last counter-offer answered
  double deltaHolds = 0;          // the port's price change per hold
};

// What the first offer shows in the status line.
enum class FivePointStep { NoMemory, FirstOffer, AfterCounter };

// The offer for h.portPrice, in the three cases: no sale remembered yet
// (the port's price itself), the first offer of this haggle, an offer
// after a counter-offer. holds is the load's Equipment count; a load of 0
// or fewer holds takes the port's whole move instead of a move per hold.
FivePointStep ComputeFivePointOffer(FivePointMemory& m, FivePointHaggle& h, std::int32_t holds);

// The port answered h.offer with a counter-offer.
void OnFivePointCounter(FivePointHaggle& h);

// How the port took the offer: the P-Probe's estimate r (0.8..1.0), or
// experience points (r 0.99), or a credits report (r 0.96).
void OnFivePointSale(FivePointMemory& m, const FivePointHaggle& h, double r);

}  // namespace corvane
