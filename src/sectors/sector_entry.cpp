#include "sectors/sector_entry.h"

namespace corvane {

int SectorEntrySize(const SectorAnalysisState& s) {
  return s.largestSectorSeen > s.UniverseSize ? kLargestSectorNumber : s.UniverseSize;
}

bool SectorNeedsEnter(long sector, long universeSize) { return sector * 10 <= universeSize; }

std::string SectorKeys(SectorAnalysisState& s, int sector, SectorPrompt where) {
  s.NoteSector(sector);
  std::string keys = std::to_string(sector);
  if (where == SectorPrompt::Line || SectorNeedsEnter(sector, SectorEntrySize(s))) keys += '\r';
  return keys;
}

}  // namespace corvane
