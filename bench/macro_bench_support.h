#pragma once
// What the trade macro's benchmarks share: the trading pair of the seed-1
// practice universe, the dialogue's answers for it, and a tally of closed
// deals as shares of the port's best price.

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "macros/port_model.h"
#include "sim/game_session.h"
#include "sim/universe.h"

namespace corvane::bench {

struct TradingPair {
  int portA = 0;
  int portB = 0;
  char classA = '0';
  char classB = '0';
};

inline TradingPair FirstTradingPair(const twsim::Universe& u) {
  auto [a, b] = u.TradePairs().front();
  return {a, b, static_cast<char>('0' + u.At(a).port->portClass),
          static_cast<char>('0' + u.At(b).port->portClass)};
}

// The Alt-T dialogue for the pair, starting at `from`: total holds, even
// shares of every carried product.
inline std::deque<std::string> TradeAnswers(const TradingPair& p, int from, int holds) {
  int other = from == p.portA ? p.portB : p.portA;
  char fromClass = from == p.portA ? p.classA : p.classB;
  char otherClass = from == p.portA ? p.classB : p.classA;
  std::deque<std::string> answers = {std::to_string(from) + "\r", std::string(1, fromClass) + "\r",
                                     std::to_string(other) + "\r", std::string(1, otherClass) + "\r",
                                     std::to_string(holds) + "\r"};
  PortType t1(PortClassPatterns(fromClass));
  PortType t2(PortClassPatterns(otherClass));
  PortPairSummary s = ComparePortTypes(t1, t2);
  for (int i = 0; i < s.traded; ++i) answers.push_back("-1\r");
  return answers;
}

// Watches the game around each chunk of keys: a deal closed when the
// ship's credits move while the port was haggling.
class DealTally {
 public:
  void Before(const twsim::GameSession& g) {
    best_ = g.HaggleBestPrice();
    credits_ = g.ship().credits;
  }
  void After(const twsim::GameSession& g) {
    long delta = g.ship().credits - credits_;
    if (!best_ || delta == 0) return;
    // Buying, the share is best / paid; selling, received / best.
    double share = delta < 0 ? static_cast<double>(*best_) / static_cast<double>(-delta)
                             : static_cast<double>(delta) / static_cast<double>(*best_);
    shares.push_back(share);
    (delta < 0 ? bought : sold) += 1;
  }

  std::vector<double> shares;
  int bought = 0;
  int sold = 0;

 private:
  std::optional<int> best_;
  long credits_ = 0;
};

inline double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

inline double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

}  // namespace corvane::bench
