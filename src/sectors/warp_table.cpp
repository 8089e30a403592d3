#include "sectors/warp_table.h"

#include "core/config.h"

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
    write = write == universeSize ? 1 : write + 1;
  };
  push(root);
  levels[static_cast<std::size_t>(root)] = kRootLevel;
  while (read != write) {
    const int d = queue[static_cast<std::size_t>(read)];
    read = read == universeSize ? 1 : read + 1;
    int e = levels[static_cast<std::size_t>(d)];
    if (e > kHighestLevel) e = 0;
    for (std::int16_t f : table.warps[static_cast<std::size_t>(d)]) {
      if (f < 1 || f > universeSize) continue;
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

int PathReader::Take(const WordList& words, int universeSize, WarpTable& table) {
  if (words.count < 1) return 0;
  std::string_view first = words[1];
  // The plotter shows a sector not yet explored in parentheses; it is a
  // stop of the path all the same, and skipping it would join its two
  // neighbours by a warp that does not exist.
  if (first.size() > 2 && first.front() == '(' && first.back() == ')') first = first.substr(1, first.size() - 2);
  if (first.empty()) return 0;
  if (first[0] == '>') {
    arrow = true;
    return 0;
  }
  if (first[0] < '0' || first[0] > '9') return 0;
  const std::optional<int> v = SectorWord(first);
  if (!arrow) {
    previous = v.value_or(0);
    return 0;
  }
  arrow = false;
  if (!v) return 0;
  int hopFrom = 0;
  if (previous > 0 && previous <= universeSize && *v >= 1 && *v <= universeSize) {
    table.AddWarp(previous, *v);
    hopFrom = previous;
  } else if (previous > 0 && previous <= universeSize) {
    hopFrom = previous;
  }
  previous = *v;
  return hopFrom;
}

}  // namespace corvane
