/*
 * Fills and resets the sector state kept for the whole run: appends to the 1-based extreme list,
 * inserts into the longest shots in sorted order, and takes the universe size from the command
 * line.
 */
#include "sectors/sector_state.h"

#include "core/config.h"
#include "screen/words.h"

namespace corvane {

bool ExtremeSectorList::Append(int sector) {
  if (count >= kMaxUniverseSize) return false;
  ++count;
  entries[static_cast<std::size_t>(count)] = static_cast<std::int16_t>(sector);
  return true;
}

void LongestShotList::Insert(int sector, int distance) {
  const LongestShot shot{sector, distance};
  for (int i = 1; i <= count; ++i) {
    if (entries[static_cast<std::size_t>(i)].distance < distance) {
      // A full list keeps 25 entries, and the shift drops the last one: inserting at 3 moves
      // entries 3..24 up to 4..25.
      const int last = count < kLongestShotSlots ? count + 1 : kLongestShotSlots;
      for (int k = last; k > i; --k)
        entries[static_cast<std::size_t>(k)] = entries[static_cast<std::size_t>(k - 1)];
      entries[static_cast<std::size_t>(i)] = shot;
      count = last;
      return;
    }
  }
  if (count < kLongestShotSlots) entries[static_cast<std::size_t>(++count)] = shot;
}

void InitSectorAnalysis(SectorAnalysisState& s) { s = SectorAnalysisState{}; }

void ReadUniverseSize(SectorAnalysisState& s, std::span<const std::string> commandLine) {
  // Stopping at size minus one means that a final usize with no word after it is skipped.
  for (std::size_t i = 0; i + 1 < commandLine.size(); ++i) {
    if (!MatchesPrefix(commandLine[i], "usize")) continue;
    if (auto v = ParseInteger(commandLine[i + 1], kMinUniverseSize, kMaxUniverseSize))
      s.UniverseSize = static_cast<int>(*v);
  }
}

}  // namespace corvane
