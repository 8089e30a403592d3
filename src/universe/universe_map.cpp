/*
 * Helpers over the sector map: the buy/sell pattern of each port class, adding and testing
 * outgoing warps, and cutting names to a bound. PortBuys reads the pattern table and
 * ClassForPattern inverts it by trying each class in turn. AddWarp keeps each sector's warp list
 * free of duplicates, at most kMaxWarpsPerSector long and sorted by destination.
 */
#include "universe/universe_map.h"

#include <algorithm>

namespace corvane {
namespace {
// Per class 1..8: the pattern over fuel ore, organics, equipment.
constexpr std::array<std::string_view, 9> kPatterns = {"", "BBS", "BSB", "SBB", "SSB", "SBS", "BSS", "SSS", "BBB"};
}  // namespace

bool PortTrades(int portClass) { return portClass >= 1 && portClass <= 8; }

// An out-of-range class or product gives false before the table is indexed, so the empty entry at
// index 0 is never read.
bool PortBuys(int portClass, int product) {
  if (!PortTrades(portClass) || product < 0 || product >= kProductCount) return false;
  return kPatterns[static_cast<std::size_t>(portClass)][static_cast<std::size_t>(product)] == 'B';
}

// Returns the first class whose three letters match exactly; e.g. buys {true, true, false} matches
// class 1, "BBS".
int ClassForPattern(const std::array<bool, kProductCount>& buys) {
  for (int c = 1; c <= 8; ++c) {
    bool same = true;
    for (int p = 0; p < kProductCount; ++p) same = same && PortBuys(c, p) == buys[static_cast<std::size_t>(p)];
    if (same) return c;
  }
  return -1;
}

bool HasWarp(const UniverseMap& map, int from, int to) {
  if (!map.Valid(from)) return false;
  const auto& w = map[from].warps;
  return std::any_of(w.begin(), w.end(), [to](const Warp& x) { return x.to == to; });
}

// A self-warp is refused. A warp already listed keeps the later of its stored time and `seen`, so
// an older report never makes it look older.
bool AddWarp(UniverseMap& map, int from, int to, std::int64_t seen) {
  if (!map.Valid(from) || !map.Valid(to) || from == to) return false;
  auto& warps = map[from].warps;
  for (Warp& w : warps) {
    if (w.to == to) {
      w.seen = std::max(w.seen, seen);
      return true;
    }
  }
  // Only a new warp is refused on a full sector; a known one was already refreshed above.
  if (warps.size() >= static_cast<std::size_t>(kMaxWarpsPerSector)) return false;
  warps.push_back(Warp{to, seen});
  // Keeps the list in destination order, the order Save writes and Load reads back.
  std::sort(warps.begin(), warps.end(), [](const Warp& a, const Warp& b) { return a.to < b.to; });
  return true;
}

std::string ClampName(std::string_view text, std::size_t limit) {
  std::string out;
  out.reserve(std::min(text.size(), limit));
  for (char c : text) {
    // Control bytes and DEL are dropped and do not count toward the limit.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) continue;
    out += c;
    if (out.size() >= limit) break;
  }
  // A multi-byte character cut in two is dropped whole.
  while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) {
    // Walks back to the lead byte of the last character and drops it if it is short; e.g. a
    // three-byte lead 0xE2 with one continuation byte kept has 2 < 3 bytes, so both go.
    std::size_t start = out.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(out[start]) & 0xC0) == 0x80) --start;
    const unsigned char lead = static_cast<unsigned char>(out[start]);
    const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (out.size() - start >= need) break;
    out.resize(start);
  }
  // A lead byte left last with none of its continuation bytes is not caught by the loop above, so
  // it is removed here.
  if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0xC0) out.pop_back();
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // The trailing-space trim means a cut that lands after a space never leaves a dangling blank.
  return out;
}

}  // namespace corvane
