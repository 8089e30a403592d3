#pragma once
// The destinations of one probe launch, as the user types them: single
// sectors or any text sent as it stands, ranges, the unknown sectors, the
// extreme sectors not yet used and the longest shots.

#include <string>
#include <vector>

#include "sectors/sector_state.h"

namespace corvane {

constexpr int kMaxProbeTargets = 25;

struct ProbeTargets {
  std::vector<std::string> targets;  // at most 25

  bool Full() const { return static_cast<int>(targets.size()) >= kMaxProbeTargets; }
  void Add(std::string target) {
    if (!Full()) targets.push_back(std::move(target));
  }
};

enum class TargetLineResult {
  Empty,      // nothing typed: the entry ends
  Ignored,    // a range whose ends are not numbers
  Range,      // a range was taken
  Listed,     // a line, or the longest shots: the entry goes on
  EndsEntry,  // the unknown or the extreme sectors: the entry ends
};

// Takes one typed line into the targets. May advance the extreme sectors'
// next position.
TargetLineResult AddTargetLine(const std::string& line, SectorAnalysisState& s, ProbeTargets& t);

}  // namespace corvane
