#pragma once
// Questions a trader asks of what is known of the universe. Plain
// functions over a UniverseMap; none of them touches the database, the
// terminal or the game, so scripts may call them freely. Routes follow only
// warps the map knows.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "universe/universe_map.h"

namespace corvane {

// A pair of ports that trade both ways: `a` sells `productAB`, which `b`
// buys, and `b` sells `productBA`, which `a` buys.
struct PortPair {
  int a = 0;
  int b = 0;
  int hops = 0;         // warps from a to b (and the same back)
  int productAB = -1;   // 0 fuel ore, 1 organics, 2 equipment
  int productBA = -1;
  double creditsPerTurn = 0;  // expected profit of one round trip, per turn spent
  int distance = -1;          // warps from the ship to the nearer of the two, -1 unreachable/unknown
};

struct PairOptions {
  int maxHops = 1;         // 1: adjacent ports only (two-way warp); up to 5
  int shipSector = 0;      // 0: distance unknown
  int holds = 50;          // cargo holds carried each way
  std::size_t limit = 200; // at most this many pairs, the best first
};

// Pairs ranked by credits per turn, then by distance from the ship.
std::vector<PortPair> PortPairs(const UniverseMap& map, const PairOptions& options);

// The fewest-warps route from `from` to `to`, both ends included; empty
// when the known warps give none. `avoid[s]` true: never passed through
// (the ends excepted). `avoid` may be shorter than the universe.
std::vector<int> Route(const UniverseMap& map, int from, int to, const std::vector<bool>& avoid = {});

// Warps from `from` to every sector (index by sector), -1 unreachable.
std::vector<int> Distances(const UniverseMap& map, int from, int maxHops = 1 << 30);

struct NearPort {
  int sector = 0;
  int distance = 0;
};
// The nearest ports that buy (portBuys) or sell the product, nearest first.
std::vector<NearPort> NearestPorts(const UniverseMap& map, int from, int product, bool portBuys,
                                   std::size_t limit = 20);

// Explored sectors with a single way out.
std::vector<int> DeadEnds(const UniverseMap& map);

// An area with one way in: every warp into `members` from outside comes
// from `door`, and the area's sectors are all explored.
struct Bubble {
  int door = 0;
  std::vector<int> members;  // ascending
};
std::vector<Bubble> Bubbles(const UniverseMap& map, int maxSize);

// Sectors whose display has never been seen.
std::vector<int> NeverVisited(const UniverseMap& map);

struct NameMatch {
  int sector = 0;
  bool planet = false;  // else a port
  std::string name;
};
// Ports and planets whose name holds `text`, without regard to case.
std::vector<NameMatch> FindByName(const UniverseMap& map, std::string_view text, std::size_t limit = 100);

// The sectors within `radius` warps of `centre` (following warps both ways
// they are known), with their distance: the map window's neighbourhood.
std::vector<NearPort> Neighbourhood(const UniverseMap& map, int centre, int radius);

}  // namespace corvane
