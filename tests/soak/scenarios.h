#pragma once
// The macros the soak runs, each with how a player would set it up: the
// ship and where it is, the dialogue's answers, and when the player
// presses Alt-Q.

#include <cstdint>
#include <span>
#include <string_view>

#include "sim/rng.h"
#include "soak/soak_run.h"

namespace corvane::soak {

struct Scenario {
  std::string_view id;    // for the command line: alt-t, f5, alt-l-a, ...
  std::string_view name;  // as the table shows it
  int scanCode;           // the key that starts it
  int sectors;            // the universe's size; 0: a small one, chosen per seed
  bool endless;           // runs until Alt-Q, a refusal or a bust
  void (*setUp)(SoakRun& run, twsim::Rng& rng);
};

std::span<const Scenario> Scenarios();

}  // namespace corvane::soak
