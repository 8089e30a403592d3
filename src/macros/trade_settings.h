#pragma once
// The trade macro's haggling settings, kept for the whole run and changed
// only by the settings dialog (F10).

namespace corvane {

struct TradeSettings {
  // First buy offer = the port's asking price times this.
  double buyMargin = 0.96;
  // First sell offer = the port's bid times this.
  double sellMargin = 1.04;
  // Multiplier of the port's price moves in later offers.
  double tradingFactor = 2.3333333;
  // Thresholds on the port's first price move for re-estimating the
  // factor; whole numbers held as reals.
  double deltaOffer = 25;
  double deltaPsp = 4;
};

}  // namespace corvane
