#pragma once
// How big and how many thefts in a row the multi and half steal macros
// make, from the player's experience and the holds he trades with.

#include <cstdint>

namespace corvane {

struct StealPlan {
  std::int32_t holdsPerTheft = 0;
  std::int32_t thefts = 0;
  double efficiency = 0;  // expected holds gained per turn
};

// The chance that one theft within the player's limit succeeds (29/30).
constexpr double kTheftSuccess = 0.9666666667;

// Weighs j thefts in a row plus one selling turn for each j and keeps the
// best (the smallest j among equals). The theft limit is experience / 20
// holds, rounded; an experience too small to make a limit of one hold is
// taken as a limit of one, so the plan never divides by zero.
StealPlan PlanThefts(std::int32_t experience, std::int32_t totalHolds);

}  // namespace corvane
