#pragma once
// What the probes report on their way: the sector each is passing, the
// ports there with their class, where probes were destroyed and where
// planets are. Each sector is booked once per list, with the first report.

#include <utility>
#include <vector>

#include "macros/game_lines.h"

namespace corvane {

constexpr std::size_t kMaxProbePorts = 500;
constexpr std::size_t kMaxProbeSectors = 100;

struct ProbeFindings {
  int current = 1;                            // the sector the probe reports on
  std::vector<std::pair<int, int>> ports;     // (sector, class) of the ports that show a class
  std::vector<int> destroyed;
  std::vector<int> planets;

  // Looks at one line of a probe's report. Lists that are full take
  // nothing more.
  void Take(const GameLine& line);
  std::vector<int> ClassZeroPorts() const;
};

}  // namespace corvane
