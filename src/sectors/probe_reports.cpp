#include "sectors/probe_reports.h"

#include <algorithm>

#include "sectors/warp_table.h"

namespace corvane {
namespace {

void BookOnce(std::vector<int>& list, int sector) {
  if (list.size() >= kMaxProbeSectors) return;
  if (std::find(list.begin(), list.end(), sector) == list.end()) list.push_back(sector);
}

}  // namespace

void ProbeFindings::Take(const WordList& w) {
  if (w.count < 1) return;
  if (w.count == 5 && MatchesPrefix(w[1], "Probe")) {
    if (std::optional<int> v = SectorWord(w[5])) current = *v;
  }
  if (MatchesPrefix(w[1], "Ports")) {
    const bool listed = std::any_of(ports.begin(), ports.end(),
                                    [&](const auto& p) { return p.first == current; });
    if (!listed && ports.size() < kMaxProbePorts) {
      const std::string& last = w.Last();
      const int classValue = last.empty() ? -48 : static_cast<unsigned char>(last[0]) - 48;
      ports.emplace_back(current, classValue);
    }
  }
  if (MatchesPrefix(w[1], "Probe") && w.count >= 2 && MatchesPrefix(w[2], "Destroyed!"))
    BookOnce(destroyed, current);
  if (MatchesPrefix(w[1], "Planets")) BookOnce(planets, current);
}

std::vector<int> ProbeFindings::ClassZeroPorts() const {
  std::vector<int> out;
  for (const auto& [sector, classValue] : ports)
    if (classValue == 0) out.push_back(sector);
  return out;
}

}  // namespace corvane
