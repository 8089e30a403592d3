/*
 * Chooses the theft size and run length that give the most expected holds per turn, a run of j
 * thefts costing j+1 turns with its selling turn.
 */
#include "macros/steal_plan.h"

#include <algorithm>
#include <cmath>

#include "macros/haggle_rule.h"

namespace corvane {
namespace {
constexpr double kTheftMiss = 0.0333333333;  // 1 - kTheftSuccess as the one-theft case writes it
}

StealPlan PlanThefts(std::int32_t experience, std::int32_t totalHolds) {
  StealPlan plan;
  const double total = totalHolds;
  if (experience <= 0) {
    plan.holdsPerTheft = totalHolds;
    plan.thefts = 1;
    plan.efficiency = total * kTheftSuccess / 2;
    return plan;
  }
  const double fine = experience / 200.0;  // the experience a bust costs, in holds
  // experience/100*5 is experience/20: 1000 gives 50; below 10 it rounds to 0 and is raised to 1.
  const std::int64_t limit = std::max<std::int64_t>(1, RoundHalfAway(experience / 100.0 * 5));
  if (limit >= totalHolds) {
    plan.holdsPerTheft = totalHolds;
    plan.thefts = 1;
    plan.efficiency = (total - (total + fine) * kTheftMiss) / 2;
    return plan;
  }
  const std::int64_t n = totalHolds / limit + 1;
  const double logSuccess = std::log(kTheftSuccess);
  // With experience 1000 and 120 holds: j=1 gives 24.08, j=2 (50 each) 31.59, j=3 (40 each) 27.94,
  // so 2 thefts of 50 are kept.
  for (std::int64_t j = 1; j <= n; ++j) {
    const double miss = 1 - std::exp(static_cast<double>(j) * logSuccess);
    const std::int64_t h = j * limit > totalHolds ? totalHolds / j : limit;
    const double e = (static_cast<double>(j * h) - (static_cast<double>((j + 1) * h) / 2 + fine) * miss) /
                     static_cast<double>(j + 1);
    if (e > plan.efficiency) {
      plan.thefts = static_cast<std::int32_t>(j);
      plan.holdsPerTheft = static_cast<std::int32_t>(h);
      plan.efficiency = e;
    }
  }
  return plan;
}

}  // namespace corvane
