/*
 * Folds a probe's report into ProbeFindings, one classified line at a time. An entering line sets
 * the sector that later port, destroyed and planet lines are booked to, and each sector goes at
 * most once into each list, only while the list has room. ClassZeroPorts reads back the sectors
 * whose port showed class 0.
 */
#include "sectors/probe_reports.h"

#include <algorithm>


namespace corvane {
namespace {

// A full list takes nothing, and a sector already listed is not added again, so the first report
// of a sector is the one kept.
void BookOnce(std::vector<int>& list, int sector) {
  if (list.size() >= kMaxProbeSectors) return;
  if (std::find(list.begin(), list.end(), sector) == list.end()) list.push_back(sector);
}

}  // namespace

void ProbeFindings::Take(const GameLine& line) {
  switch (line.kind) {
    case GameLineKind::ProbeEntering:
      // A number above 0x7FFF is skipped, and the lines that follow stay booked to the previous
      // sector.
      if (line.number <= 0x7FFF) current = line.number;
      return;
    case GameLineKind::PortsLine: {
      // The debris of a destroyed port is no port of any class.
      if (line.number == kNoPortClass) return;
      const bool listed = std::any_of(ports.begin(), ports.end(),
                                      [&](const auto& p) { return p.first == current; });
      if (!listed && ports.size() < kMaxProbePorts) ports.emplace_back(current, line.number);
      return;
    }
    case GameLineKind::ProbeDestroyed:
      BookOnce(destroyed, current);
      return;
    case GameLineKind::PlanetsLine:
      BookOnce(planets, current);
      return;
    default:
      return;
  }
}

std::vector<int> ProbeFindings::ClassZeroPorts() const {
  std::vector<int> out;
  for (const auto& [sector, classValue] : ports)
    if (classValue == 0) out.push_back(sector);
  return out;
}

}  // namespace corvane
