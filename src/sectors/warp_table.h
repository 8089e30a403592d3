#pragma once
// The warps one level-diagram run has gathered, the breadth-first levels
// computed from them, and the reading of a course plotter's path into the
// table.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sectors/sector_state.h"


namespace corvane {

constexpr int kWarpSlots = 6;
// Level bytes: 0 unreached, 1..251 hops, 255 the root.
constexpr std::uint8_t kRootLevel = 255;
constexpr int kHighestLevel = 250;

struct WarpTable {
  // Index 1..kMaxUniverseSize; slot 0 of each sector holds its first warp.
  std::vector<std::array<std::int16_t, kWarpSlots>> warps =
      std::vector<std::array<std::int16_t, kWarpSlots>>(kMaxUniverseSize + 1);

  bool Valid(int sector) const { return sector >= 1 && sector < static_cast<int>(warps.size()); }
  // Stores `to` in the first empty slot of `from` unless it is already
  // there (stop at the first empty or equal slot); a seventh distinct
  // warp is dropped.
  void AddWarp(int from, int to);
  // The warps of a sector: its slots up to the first empty one.
  std::vector<int> WarpsOf(int sector) const;
};

// Breadth-first levels from the root over sectors 1..universeSize. levels
// is indexed by sector (size at least universeSize + 1). A warp to a
// sector outside 1..universeSize is not followed.
void ComputeLevels(int root, int universeSize, const WarpTable& table,
                   std::vector<std::uint8_t>& levels);

// A sector number in the game's text as a 16-bit whole number.
std::optional<int> SectorWord(std::string_view word);

// Reads a plotted path a line at a time: "1 > 2 > 3" records 1->2 and
// 2->3. A long path goes on over more lines, joined by an arrow at the
// end of one line or at the start of the next. Any line that is not part
// of the path (someone else's message, say) breaks the chain: no warp is
// recorded across it. Sectors outside 1..universeSize are never stored.
struct PathReader {
  int previous = 0;           // the sector the next hop starts from; 0 none
  bool arrowPending = false;  // the last line of the path ended with ">"

  // One line of the path (its text). Gives the sectors hops were read
  // from, in order.
  std::vector<int> TakeLine(std::string_view line, int universeSize, WarpTable& table);
  void Break() { *this = PathReader{}; }
};

}  // namespace corvane
