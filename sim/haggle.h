#pragma once
// How a port prices goods and haggles over them. Each deal has a hidden
// best price: the least the port will sell for, or the most it will pay.
// The port opens a little beyond it and answers a short offer with a
// counter-offer that moves toward the player by a share of how far the
// offer falls short of the best price, so a player who reads the moves can
// find the best price. After a few counters it names its final offer; an
// offer still short of the best price after that, or an insulting one,
// ends the talks.

#include "sim/universe.h"

namespace twsim {

// A unit's price in the middle of the market, per product.
inline constexpr int kBasePrice[kProducts] = {26, 50, 84};

// The best price for the whole deal of `units` units at this port now. It
// follows the port's stock: a selling port with full stores is cheap, a
// buying port that still wants a lot pays well.
int BestPrice(const Goods& goods, int product, int units);

enum class HaggleReply { Accepted, Counter, FinalOffer, Refused };

class Haggle {
 public:
  // portSells: the player is buying (lower offers are better for him).
  Haggle(bool portSells, int best, const Goods& temper);

  bool PortSells() const { return portSells_; }
  int Best() const { return best_; }
  int Price() const { return price_; }  // the port's price as last named
  bool FinalGiven() const { return final_; }
  int Counters() const { return counters_; }

  HaggleReply Offer(int offer);
  // An offer so far from the best price that the port does not take it
  // seriously (the classic port refuses it outright).
  bool Absurd(int offer) const;

  // How good a deal at `offer` is for the port's side of it, 1.0 at the
  // best price: best/offer when the port sells, offer/best when it buys.
  double Quality(int offer) const;

 private:
  bool portSells_;
  int best_;
  int price_;
  int concessionPerMille_;
  int patience_;
  int counters_ = 0;
  bool final_ = false;
};

// What the game grants for a closed deal: experience points, and whether
// the P-Probe estimate of the offer is shown. A deal closed after the
// port's final offer earns nothing.
struct DealReward {
  int experience = 0;
  bool probeEstimate = false;
};
DealReward RewardFor(double quality, bool afterFinalOffer);

}  // namespace twsim
