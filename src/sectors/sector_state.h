#pragma once
// What the sector macros share for the whole run: the size of the game's
// universe, the sectors the game listed as unexplored, the extreme sectors
// the level diagram found (with how many the probes have used) and the
// longest probe shots.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace corvane {

// The universes the sector macros and their files take; the game's own
// sector numbers have at most five digits.
constexpr int kMaxUniverseSize = 20000;
constexpr int kLargestSectorNumber = 99999;
constexpr int kMinUniverseSize = 1000;
constexpr int kDefaultUniverseSize = 1000;
constexpr int kLongestShotSlots = 25;

struct ExtremeSectorList {
  int count = 0;
  int next = 1;  // first entry (1-based) not yet handed to a probe launch
  std::array<std::int16_t, kMaxUniverseSize + 1> entries{};  // 1-based

  // Appends a sector; false (nothing stored) when the list is full.
  bool Append(int sector);
  // The entries from next to count.
  int Unused() const { return count >= next ? count - next + 1 : 0; }
};

struct LongestShot {
  int sector = 0;
  int distance = 0;
};

struct LongestShotList {
  int count = 0;
  std::array<LongestShot, kLongestShotSlots + 1> entries{};  // 1-based

  // Keeps the list in descending order of distance, the earlier of equal
  // distances first; a full list drops its last entry for a longer shot
  // and drops a shot no longer than every entry.
  void Insert(int sector, int distance);
  void Clear() { *this = LongestShotList{}; }
};

struct SectorAnalysisState {
  int UniverseSize = kDefaultUniverseSize;
  std::array<bool, kMaxUniverseSize + 1> UnknownSectors{};  // 1-based
  ExtremeSectorList ExtremeSectors;
  LongestShotList LongestShots;

  // The largest sector the game has shown or a macro was asked to send:
  // above UniverseSize, the universe is larger than the command line said.
  int largestSectorSeen = 0;

  bool InUniverse(long sector) const { return sector >= 1 && sector <= UniverseSize; }
  void NoteSector(long sector) {
    if (sector > largestSectorSeen && sector <= kLargestSectorNumber) largestSectorSeen = static_cast<int>(sector);
  }
};

// Start values: 1000 sectors, no unknown sectors, empty lists.
void InitSectorAnalysis(SectorAnalysisState& s);

// The "usize" option: each word beginning with "usize" (any case) takes
// the next word as the universe size when it is a whole number from 1000
// to 20000; anything else is ignored, and a later match overrides.
void ReadUniverseSize(SectorAnalysisState& s, std::span<const std::string> commandLine);

}  // namespace corvane
