/*
 * Keeps up to six distinct warps per sector, walks them breadth-first from a root into one level
 * byte per sector, and turns a course plotter's path into warps. PathReader carries the last
 * sector and a pending arrow from one TakeLine call to the next. A path's lines must therefore go
 * in order, with Break between unrelated ones.
 */
#include "sectors/warp_table.h"

#include "core/config.h"
#include "macros/game_lines.h"

namespace corvane {

void WarpTable::AddWarp(int from, int to) {
  if (!Valid(from)) return;
  for (std::int16_t& slot : warps[static_cast<std::size_t>(from)]) {
    if (slot == to) return;
    if (slot == 0) {
      slot = static_cast<std::int16_t>(to);
      return;
    }
  }
}

std::vector<int> WarpTable::WarpsOf(int sector) const {
  std::vector<int> out;
  if (!Valid(sector)) return out;
  for (std::int16_t slot : warps[static_cast<std::size_t>(sector)]) {
    if (slot == 0) break;
    out.push_back(slot);
  }
  return out;
}

void ComputeLevels(int root, int universeSize, const WarpTable& table,
                   std::vector<std::uint8_t>& levels) {
  if (levels.size() < static_cast<std::size_t>(universeSize) + 1) levels.resize(universeSize + 1);
  for (int i = 1; i <= universeSize; ++i) levels[static_cast<std::size_t>(i)] = 0;
  if (root < 1 || root > universeSize || !table.Valid(root)) return;
  // Every sector enters the queue once, so universeSize slots suffice.
  std::vector<int> queue(static_cast<std::size_t>(universeSize) + 1);
  int read = 1, write = 1;
  auto push = [&](int sector) {
    queue[static_cast<std::size_t>(write)] = sector;
    // The queue wraps from universeSize back to 1.
    write = write == universeSize ? 1 : write + 1;
  };
  push(root);
  levels[static_cast<std::size_t>(root)] = kRootLevel;
  while (read != write) {
    const int d = queue[static_cast<std::size_t>(read)];
    read = read == universeSize ? 1 : read + 1;
    int e = levels[static_cast<std::size_t>(d)];
    // The root's 255 is above kHighestLevel and so counts as 0, which gives its warps level 1.
    if (e > kHighestLevel) e = 0;
    for (std::int16_t f : table.warps[static_cast<std::size_t>(d)]) {
      if (f < 1 || f > universeSize) continue;
      // A nonzero level marks a sector already queued, so no sector is queued twice.
      if (levels[static_cast<std::size_t>(f)] != 0) continue;
      push(f);
      levels[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(e + 1);
    }
  }
}

std::optional<int> SectorWord(std::string_view word) {
  if (auto v = ParseInteger(word, -32768, 32767)) return static_cast<int>(*v);
  return std::nullopt;
}

std::vector<int> PathReader::TakeLine(std::string_view line, int universeSize, WarpTable& table) {
  std::vector<int> hopsFrom;
  bool arrow = arrowPending;
  bool first = true;
  for (std::string_view word : LineWords(line)) {
    if (word == ">") {
      arrow = true;
      // An arrow also ends the start of the line: after a line ending in 2, the line "> 3" keeps
      // previous at 2 and records 2->3.
      first = false;
      continue;
    }
    const int v = PathSector(word);
    // A line that starts with a sector and follows no arrow starts a path.
    if (first && !arrow) previous = 0;
    first = false;
    // A hop is returned even when its target lies outside the universe and no warp is stored.
    if (arrow && previous >= 1 && previous <= universeSize) {
      if (v >= 1 && v <= universeSize) table.AddWarp(previous, v);
      hopsFrom.push_back(previous);
    }
    arrow = false;
    previous = v;
  }
  arrowPending = arrow;
  return hopsFrom;
}

}  // namespace corvane
