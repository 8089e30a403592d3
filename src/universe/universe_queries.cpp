/*
 * Answers questions over the known warps and ports by breadth-first searches of the map: distances
 * and routes, trading pairs, nearest ports, dead ends, one-door bubbles, a name search and the
 * neighbourhood around a sector. Breadth serves Distances, Route and NearestPorts; PortPairs,
 * Bubbles and Neighbourhood also build lists of incoming warps so they can search against warp
 * direction. Each call works from the map it is given and keeps nothing between calls.
 */
#include "universe/universe_queries.h"

#include <algorithm>
#include <deque>

namespace corvane {
namespace {

// Rough profit per unit carried of each product, from the game's usual
// prices: what a good trade between two ports earns.
constexpr std::array<double, kProductCount> kMarginPerUnit = {10.0, 18.0, 32.0};
// Turns a docking costs, beside the moves.
constexpr int kTurnsPerDocking = 1;

// A port counts for trading only when known, not destroyed and of a class 1..8.
bool Trades(const SectorFacts& f) { return f.hasPort && !f.port.destroyed && PortTrades(f.port.portClass); }

// Units one trip can carry of a product between the two ports: the holds,
// or less when a port's last known amount is lower.
int Units(const PortFacts& seller, const PortFacts& buyer, int product, int holds) {
  // A negative amount means unknown and leaves the bound to the holds; e.g. holds 50, seller 30,
  // buyer unknown gives 30.
  int units = holds;
  const int s = seller.amount[static_cast<std::size_t>(product)];
  const int b = buyer.amount[static_cast<std::size_t>(product)];
  if (s >= 0) units = std::min(units, s);
  if (b >= 0) units = std::min(units, b);
  return std::max(units, 0);
}

// Breadth-first over known warps, up to maxHops, not through avoided
// sectors, stopping once `to` is reached: distances, and the sector each
// was reached from.
void Breadth(const UniverseMap& map, int from, int maxHops, const std::vector<bool>* avoid, int to,
             std::vector<int>& dist, std::vector<int>* parent) {
  // -1 marks a sector not reached; parent 0 means none, sector 0 being unused.
  dist.assign(static_cast<std::size_t>(map.sectors) + 1, -1);
  if (parent) parent->assign(static_cast<std::size_t>(map.sectors) + 1, 0);
  if (!map.Valid(from)) return;
  std::vector<int> queue;
  queue.reserve(static_cast<std::size_t>(map.sectors));
  queue.push_back(from);
  dist[static_cast<std::size_t>(from)] = 0;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int s = queue[head];
    // Stops once `to` is taken from the queue; a `to` of 0 matches no sector, so the search covers
    // all within maxHops.
    if (s == to) break;
    const int d = dist[static_cast<std::size_t>(s)];
    // A sector at the hop limit keeps its distance but is not expanded.
    if (d >= maxHops) continue;
    // Passing through an avoided sector is not allowed; starting in one is.
    if (s != from && avoid && static_cast<std::size_t>(s) < avoid->size() && (*avoid)[static_cast<std::size_t>(s)])
      continue;
    for (const Warp& w : map[s].warps) {
      // A sector's first discovery fixes its distance, which in breadth-first order is the fewest
      // warps.
      if (!map.Valid(w.to) || dist[static_cast<std::size_t>(w.to)] >= 0) continue;
      dist[static_cast<std::size_t>(w.to)] = d + 1;
      if (parent) (*parent)[static_cast<std::size_t>(w.to)] = s;
      queue.push_back(w.to);
    }
  }
}

// Warps both ways between a and b are known.
bool TwoWay(const UniverseMap& map, int a, int b) { return HasWarp(map, a, b) && HasWarp(map, b, a); }

}  // namespace

std::vector<int> Distances(const UniverseMap& map, int from, int maxHops) {
  std::vector<int> dist;
  Breadth(map, from, maxHops, nullptr, 0, dist, nullptr);
  return dist;
}

std::vector<int> Route(const UniverseMap& map, int from, int to, const std::vector<bool>& avoid) {
  if (!map.Valid(from) || !map.Valid(to)) return {};
  // Equal ends give a one-sector route without searching.
  if (from == to) return {from};
  std::vector<int> dist, parent;
  // 1 << 30 serves as an unlimited hop count here and below.
  Breadth(map, from, 1 << 30, &avoid, to, dist, &parent);
  if (dist[static_cast<std::size_t>(to)] < 0) return {};
  std::vector<int> path;
  // Each parent was set when its sector was first reached, so the chain always leads back to
  // `from`.
  for (int s = to; s != from; s = parent[static_cast<std::size_t>(s)]) path.push_back(s);
  path.push_back(from);
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<PortPair> PortPairs(const UniverseMap& map, const PairOptions& options) {
  // E.g. maxHops 9 becomes 5 and 0 becomes 1; holds below 1 become 1.
  const int maxHops = std::clamp(options.maxHops, 1, 5);
  const int holds = std::max(options.holds, 1);
  std::vector<int> fromShip;
  // Left empty when the ship's sector is not valid, which keeps every pair's distance at -1.
  if (map.Valid(options.shipSector)) fromShip = Distances(map, options.shipSector);
  std::vector<PortPair> pairs;
  // For pairs beyond neighbours: the way there (along warps) and the way
  // back (against them), each within the hops; only the sectors reached are
  // cleared again, so that each port's search costs what it finds.
  std::vector<std::vector<int>> in;
  std::vector<int> there, back;
  if (maxHops > 1) {
    // in[t] lists the sectors with a warp into t, built once for all ports.
    in.resize(static_cast<std::size_t>(map.sectors) + 1);
    for (int s = 1; s <= map.sectors; ++s)
      for (const Warp& w : map[s].warps)
        if (map.Valid(w.to)) in[static_cast<std::size_t>(w.to)].push_back(s);
    there.assign(static_cast<std::size_t>(map.sectors) + 1, -1);
    back.assign(static_cast<std::size_t>(map.sectors) + 1, -1);
  }
  // Breadth-first from `from` up to maxHops, along warps or against them, into the shared `dist`,
  // which must be all -1 on entry; returns the sectors reached so only those need resetting.
  auto limited = [&](int from, bool forward, std::vector<int>& dist) {
    std::vector<int> queue{from};
    dist[static_cast<std::size_t>(from)] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const int s = queue[head];
      const int d = dist[static_cast<std::size_t>(s)];
      if (d >= maxHops) continue;
      auto visit = [&](int t) {
        if (!map.Valid(t) || dist[static_cast<std::size_t>(t)] >= 0) return;
        dist[static_cast<std::size_t>(t)] = d + 1;
        queue.push_back(t);
      };
      if (forward) {
        for (const Warp& w : map[s].warps) visit(w.to);
      } else {
        for (int t : in[static_cast<std::size_t>(s)]) visit(t);
      }
    }
    return queue;
  };
  for (int a = 1; a <= map.sectors; ++a) {
    if (!Trades(map[a])) continue;
    auto consider = [&](int b, int hops) {
      // b <= a skips a port paired with itself and each pair already considered from its other
      // end.
      if (b <= a || !Trades(map[b])) return;
      const PortFacts& pa = map[a].port;
      const PortFacts& pb = map[b].port;
      // The best product each way: a sells, b buys; and back.
      int bestAB = -1, bestBA = -1;
      double valueAB = 0, valueBA = 0;
      for (int p = 0; p < kProductCount; ++p) {
        // A product goes a to b when a does not buy it (so sells it) and b buys it; e.g. class 1
        // ("BBS") to class 2 ("BSB") carries equipment, and back carries organics.
        if (!PortBuys(pa.portClass, p) && PortBuys(pb.portClass, p)) {
          const double v = kMarginPerUnit[static_cast<std::size_t>(p)] * Units(pa, pb, p, holds);
          if (bestAB < 0 || v > valueAB) bestAB = p, valueAB = v;
        }
        if (!PortBuys(pb.portClass, p) && PortBuys(pa.portClass, p)) {
          const double v = kMarginPerUnit[static_cast<std::size_t>(p)] * Units(pb, pa, p, holds);
          if (bestBA < 0 || v > valueBA) bestBA = p, valueBA = v;
        }
      }
      // A pair needs a cargo in both directions.
      if (bestAB < 0 || bestBA < 0) return;
      PortPair pair;
      pair.a = a;
      pair.b = b;
      pair.hops = hops;
      pair.productAB = bestAB;
      pair.productBA = bestBA;
      // A round trip is two legs of hops plus one docking each; e.g. 1600 + 900 credits over one
      // hop gives 2500 / (2 * 2) = 625.
      pair.creditsPerTurn = (valueAB + valueBA) / (2.0 * (hops + kTurnsPerDocking));
      if (!fromShip.empty()) {
        const int da = fromShip[static_cast<std::size_t>(a)], db = fromShip[static_cast<std::size_t>(b)];
        // The nearer reachable end; -1 only when neither is reachable from the ship.
        pair.distance = da < 0 ? db : db < 0 ? da : std::min(da, db);
      }
      pairs.push_back(pair);
    };
    if (maxHops == 1) {
      // Adjacent pairs need the warp known in both directions.
      for (const Warp& w : map[a].warps)
        if (map.Valid(w.to) && TwoWay(map, a, w.to)) consider(w.to, 1);
    } else {
      // There and back within the hops: the longer way counts.
      const std::vector<int> ahead = limited(a, true, there);
      const std::vector<int> behind = limited(a, false, back);
      for (int b : ahead) {
        const int go = there[static_cast<std::size_t>(b)], come = back[static_cast<std::size_t>(b)];
        // go > 0 excludes `a` itself; come is b's distance back to `a`, found by searching against
        // warps.
        if (go > 0 && come > 0) consider(b, std::max(go, come));
      }
      // Resets only what was reached, so both vectors are all -1 again for the next port.
      for (int s : ahead) there[static_cast<std::size_t>(s)] = -1;
      for (int s : behind) back[static_cast<std::size_t>(s)] = -1;
    }
  }
  // Best credits first, then nearer to the ship with unknown distances last, then by sector
  // numbers so ties keep a fixed order.
  std::sort(pairs.begin(), pairs.end(), [](const PortPair& x, const PortPair& y) {
    if (x.creditsPerTurn != y.creditsPerTurn) return x.creditsPerTurn > y.creditsPerTurn;
    const int dx = x.distance < 0 ? 1 << 30 : x.distance, dy = y.distance < 0 ? 1 << 30 : y.distance;
    if (dx != dy) return dx < dy;
    return std::make_pair(x.a, x.b) < std::make_pair(y.a, y.b);
  });
  if (pairs.size() > options.limit) pairs.resize(options.limit);
  return pairs;
}

std::vector<NearPort> NearestPorts(const UniverseMap& map, int from, int product, bool portBuys, std::size_t limit) {
  std::vector<NearPort> out;
  if (product < 0 || product >= kProductCount) return out;
  std::vector<int> dist;
  // A full search with no target: every reachable sector gets its distance.
  Breadth(map, from, 1 << 30, nullptr, 0, dist, nullptr);
  for (int s = 1; s <= map.sectors; ++s) {
    const int d = dist[static_cast<std::size_t>(s)];
    // portBuys true selects ports that buy the product, false those that sell it.
    if (d < 0 || !Trades(map[s]) || PortBuys(map[s].port.portClass, product) != portBuys) continue;
    out.push_back(NearPort{s, d});
  }
  // The stable sort keeps ascending sector order among ports at equal distance.
  std::stable_sort(out.begin(), out.end(), [](const NearPort& a, const NearPort& b) { return a.distance < b.distance; });
  if (out.size() > limit) out.resize(limit);
  return out;
}

std::vector<int> DeadEnds(const UniverseMap& map) {
  std::vector<int> out;
  for (int s = 1; s <= map.sectors; ++s)
    if (map[s].explored && map[s].warps.size() == 1) out.push_back(s);
  return out;
}

std::vector<Bubble> Bubbles(const UniverseMap& map, int maxSize) {
  std::vector<Bubble> out;
  if (maxSize < 1) return out;
  const std::size_t n = static_cast<std::size_t>(map.sectors) + 1;
  // Warps into each sector, to see every way in.
  std::vector<std::vector<int>> in(n);
  for (int s = 1; s <= map.sectors; ++s)
    for (const Warp& w : map[s].warps)
      if (map.Valid(w.to)) in[static_cast<std::size_t>(w.to)].push_back(s);
  // A sector belongs to the current search when its mark equals the stamp, so marks need no
  // clearing between searches.
  std::vector<int> mark(n, 0);
  std::vector<bool> claimed(n, false);
  int stamp = 0;
  for (int door = 1; door <= map.sectors; ++door) {
    if (!map[door].explored) continue;
    for (const Warp& first : map[door].warps) {
      const int start = first.to;
      // Starts already in a bubble are skipped, so each bubble is listed once, under the first
      // door that finds it.
      if (!map.Valid(start) || claimed[static_cast<std::size_t>(start)] || !map[start].explored) continue;
      // The area reached from `start` without passing the door, both ways
      // along warps; a bubble when small, all explored, and entered from
      // outside only through the door.
      ++stamp;
      std::vector<int> area{start};
      mark[static_cast<std::size_t>(start)] = stamp;
      bool bubble = true;
      // The search ends at the first reason the area is not a bubble.
      for (std::size_t head = 0; head < area.size() && bubble; ++head) {
        const int s = area[head];
        auto visit = [&](int t) {
          // The door bounds the area and is never part of it.
          if (t == door || !map.Valid(t) || mark[static_cast<std::size_t>(t)] == stamp) return;
          // The size is checked before adding, so an accepted area has at most maxSize sectors;
          // e.g. maxSize 3 with a fourth sector reachable rejects the area.
          if (!map[t].explored || static_cast<int>(area.size()) >= maxSize) {
            bubble = false;
            return;
          }
          mark[static_cast<std::size_t>(t)] = stamp;
          area.push_back(t);
        };
        for (const Warp& w : map[s].warps) visit(w.to);
        // Following incoming warps too pulls every sector with a warp into the area inside it, so
        // a finished area has no way in but the door.
        for (int from : in[static_cast<std::size_t>(s)]) visit(from);
      }
      if (!bubble) continue;
      std::sort(area.begin(), area.end());
      for (int s : area) claimed[static_cast<std::size_t>(s)] = true;
      out.push_back(Bubble{door, std::move(area)});
    }
  }
  return out;
}

std::vector<int> NeverVisited(const UniverseMap& map) {
  std::vector<int> out;
  for (int s = 1; s <= map.sectors; ++s)
    if (map[s].seen == 0) out.push_back(s);
  return out;
}

std::vector<NameMatch> FindByName(const UniverseMap& map, std::string_view text, std::size_t limit) {
  std::vector<NameMatch> out;
  if (text.empty()) return out;
  // Case folding covers ASCII letters only; other bytes must match exactly.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  auto holds = [&](std::string_view name) {
    return std::search(name.begin(), name.end(), text.begin(), text.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != name.end();
  };
  // The limit is checked before each addition; a sector's port comes before its planets.
  for (int s = 1; s <= map.sectors && out.size() < limit; ++s) {
    const SectorFacts& f = map[s];
    if (f.hasPort && holds(f.port.name)) out.push_back(NameMatch{s, false, f.port.name});
    for (const PlanetFacts& p : f.planets)
      if (out.size() < limit && holds(p.name)) out.push_back(NameMatch{s, true, p.name});
  }
  return out;
}

std::vector<NearPort> Neighbourhood(const UniverseMap& map, int centre, int radius) {
  std::vector<NearPort> out;
  if (!map.Valid(centre)) return out;
  std::vector<int> dist(static_cast<std::size_t>(map.sectors) + 1, -1);
  std::vector<std::vector<int>> back(static_cast<std::size_t>(map.sectors) + 1);
  for (int s = 1; s <= map.sectors; ++s)
    for (const Warp& w : map[s].warps)
      if (map.Valid(w.to)) back[static_cast<std::size_t>(w.to)].push_back(s);
  // Visits in distance order, the centre first at 0; every sector reached is output, and radius 0
  // gives the centre alone.
  std::deque<int> queue{centre};
  dist[static_cast<std::size_t>(centre)] = 0;
  while (!queue.empty()) {
    const int s = queue.front();
    queue.pop_front();
    out.push_back(NearPort{s, dist[static_cast<std::size_t>(s)]});
    if (dist[static_cast<std::size_t>(s)] >= radius) continue;
    auto visit = [&](int t) {
      // Incoming lists hold only valid sectors and outgoing warps are checked before the call, so
      // t is always in range.
      if (dist[static_cast<std::size_t>(t)] >= 0) return;
      dist[static_cast<std::size_t>(t)] = dist[static_cast<std::size_t>(s)] + 1;
      queue.push_back(t);
    };
    for (const Warp& w : map[s].warps)
      if (map.Valid(w.to)) visit(w.to);
    for (int t : back[static_cast<std::size_t>(s)]) visit(t);
  }
  return out;
}

}  // namespace corvane
