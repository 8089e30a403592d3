#include "sectors/probe_targets.h"

#include <algorithm>

#include "screen/words.h"
#include "sectors/warp_table.h"

namespace corvane {
namespace {
constexpr std::string_view kDelimiters = " \b\t\n\r";
}

TargetLineResult AddTargetLine(const std::string& line, SectorAnalysisState& s, ProbeTargets& t) {
  WordList w;
  SplitWords(kDelimiters, line, w);
  if (w.count == 0) return TargetLineResult::Empty;
  if (w.count == 3) {
    // "100 - 110" and "110 to 100" alike: the middle word is not looked at.
    const std::optional<int> a = SectorWord(w[1]);
    const std::optional<int> b = SectorWord(w[3]);
    if (!a || !b) return TargetLineResult::Ignored;
    // Only sectors of the universe: a probe sent to 0 or beyond the last
    // sector would only be refused by the game.
    const int first = std::max(std::min(*a, *b), 1);
    const int last = std::min(std::max(*a, *b), s.UniverseSize);
    for (int sector = first; sector <= last && !t.Full(); ++sector) t.Add(std::to_string(sector));
    return TargetLineResult::Range;
  }
  if (MatchesPrefix(w[1], "U")) {
    int start = 1;
    if (w.count >= 2) {
      const std::optional<int> v = SectorWord(w[2]);
      // Sectors are numbered from 1: a lower start is taken as 1.
      if (v && *v < s.UniverseSize) start = std::max(*v, 1);
    }
    for (int sector = start; sector <= s.UniverseSize && !t.Full(); ++sector)
      if (s.UnknownSectors[static_cast<std::size_t>(sector)]) t.Add(std::to_string(sector));
    return TargetLineResult::EndsEntry;
  }
  if (MatchesPrefix(w[1], "X")) {
    ExtremeSectorList& x = s.ExtremeSectors;
    int taken = 0;
    for (int i = x.next; i <= x.count && !t.Full(); ++i, ++taken)
      t.Add(std::to_string(x.entries[static_cast<std::size_t>(i)]));
    x.next += taken;
    return TargetLineResult::EndsEntry;
  }
  if (MatchesPrefix(w[1], "L")) {
    const LongestShotList& l = s.LongestShots;
    int take = l.count;
    if (w.count == 2) {
      const std::optional<int> v = SectorWord(w[2]);
      if (v && *v > 0 && *v < l.count) take = *v;
    }
    for (int i = 1; i <= take && !t.Full(); ++i)
      t.Add(std::to_string(l.entries[static_cast<std::size_t>(i)].sector));
    return TargetLineResult::Listed;
  }
  t.Add(line);
  return TargetLineResult::Listed;
}

}  // namespace corvane
