#include "sim/haggle.h"

#include <algorithm>
#include <cmath>

namespace twsim {

namespace {

// Offers further than this from the best price (in thousandths) are an
// insult the port does not answer.
constexpr int kInsultPerMille = 150;

int Round(double x) { return static_cast<int>(std::lround(x)); }

}  // namespace

int BestPrice(const Goods& goods, int product, int units) {
  if (units <= 0 || product < 0 || product >= kProducts) return 0;
  double fill = goods.maximum > 0 ? static_cast<double>(goods.amount) / goods.maximum : 0.0;
  double factor = goods.buys ? 0.95 + 0.2 * fill : 1.12 - 0.2 * fill;
  return std::max(1, Round(kBasePrice[product] * factor * units));
}

Haggle::Haggle(bool portSells, int best, const Goods& temper)
    : portSells_(portSells),
      best_(std::max(1, best)),
      concessionPerMille_(temper.concessionPerMille),
      patience_(std::max(1, temper.patience)) {
  int markup = Round(best_ * temper.markupPerMille / 1000.0);
  price_ = portSells_ ? best_ + std::max(1, markup) : std::max(1, best_ - std::max(1, markup));
}

HaggleReply Haggle::Offer(int offer) {
  // The distance of the offer from the best price, on the player's side.
  const long shortBy = portSells_ ? static_cast<long>(best_) - offer : static_cast<long>(offer) - best_;
  if (shortBy <= 0) return HaggleReply::Accepted;
  if (final_ || shortBy * 1000 > static_cast<long>(best_) * kInsultPerMille) return HaggleReply::Refused;

  // Move toward the player by a share of the shortfall, but never more than
  // two thirds of what is left beyond the best price, so that low-balling
  // does not drive the port straight down to it.
  const int room = portSells_ ? price_ - best_ : best_ - price_;
  int move = Round(static_cast<double>(shortBy) * concessionPerMille_ / 1000.0);
  move = std::min(move, (2 * room + 2) / 3);
  if (move < 1 && room > 0) move = 1;
  price_ += portSells_ ? -move : move;

  ++counters_;
  if (counters_ >= patience_) {
    final_ = true;
    return HaggleReply::FinalOffer;
  }
  return HaggleReply::Counter;
}

bool Haggle::Absurd(int offer) const {
  const long shortBy = portSells_ ? static_cast<long>(best_) - offer : static_cast<long>(offer) - best_;
  return shortBy * 1000 > static_cast<long>(best_) * kInsultPerMille;
}

double Haggle::Quality(int offer) const {
  if (offer <= 0) return 0.0;
  return portSells_ ? static_cast<double>(best_) / offer : static_cast<double>(offer) / best_;
}

DealReward RewardFor(double quality, bool afterFinalOffer) {
  DealReward r;
  if (afterFinalOffer) return r;
  if (quality >= 0.98) {
    r.probeEstimate = true;
    r.experience = quality >= 0.995 ? 3 : 2;
  } else if (quality >= 0.97) {
    r.experience = 1;
  }
  return r;
}

}  // namespace twsim
