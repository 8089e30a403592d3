/*
 * Types sector numbers for the game, adding Enter at a line prompt, or while a further digit could
 * still name a sector.
 */
#include "sectors/sector_entry.h"

#include "core/config.h"

namespace corvane {

int SectorEntrySize(const SectorAnalysisState& s) {
  return s.largestSectorSeen > s.UniverseSize ? kLargestSectorNumber : s.UniverseSize;
}

// In 1000 sectors, 100 waits for Enter (1000 <= 1000) but 101 does not (1010 > 1000).
bool SectorNeedsEnter(long sector, long universeSize) { return sector * 10 <= universeSize; }

std::string SectorKeys(SectorAnalysisState& s, int sector, SectorPrompt where) {
  s.NoteSector(sector);
  std::string keys = std::to_string(sector);
  if (where == SectorPrompt::Line || SectorNeedsEnter(sector, SectorEntrySize(s))) keys += '\r';
  return keys;
}

std::string TypedTargetKeys(SectorAnalysisState& s, const std::string& typed) {
  if (const std::optional<long> sector = ParseInteger(typed, 1, kLargestSectorNumber))
    return SectorKeys(s, static_cast<int>(*sector), SectorPrompt::Line);
  return typed + '\r';
}

}  // namespace corvane
