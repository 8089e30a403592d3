#pragma once
// One player's ship: what it carries, what it has left, what its pilot has
// seen. Owned by the player's GameSession.

#include <array>
#include <string>
#include <vector>

#include "sim/universe.h"

namespace twsim {

inline constexpr int kTurnsPerWarp = 3;

struct ShipOptions {
  std::string name = "Kaela Voss";
  int sector = 1;
  int holds = 60;
  long credits = 5000;
  int turns = 5000;
  int experience = 200;
  int probes = 10;
  int disruptors = 3;
};

struct Ship {
  std::string name;
  int sector = 1;
  int holds = 0;
  std::array<int, kProducts> cargo{};
  long credits = 0;
  int turns = 0;
  int experience = 0;
  int probes = 0;
  int disruptors = 0;
  std::vector<bool> explored;  // by sector number; FedSpace is charted from the start
  std::vector<bool> avoided;   // sectors the course plotter keeps out of paths

  int EmptyHolds() const {
    int used = 0;
    for (int c : cargo) used += c;
    return holds - used;
  }
  bool IsExplored(int s) const { return s >= 0 && static_cast<std::size_t>(s) < explored.size() && explored[static_cast<std::size_t>(s)]; }
  bool IsAvoided(int s) const { return s >= 0 && static_cast<std::size_t>(s) < avoided.size() && avoided[static_cast<std::size_t>(s)]; }
};

}  // namespace twsim
