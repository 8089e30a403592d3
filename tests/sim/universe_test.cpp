/*
 * Checks the sector map that a seed and a size produce. Fingerprint folds one universe into a
 * 64-bit hash, so that determinism and golden-value tests can compare two universes. Reachable
 * runs a breadth-first walk over the warps, in either direction, to test that the map is
 * connected. The remaining tests cover clamping of the size, the warp graph's shape, the layout of
 * Fed space and ports, shortest paths, the game clock and the refilling of port stock.
 */
#include "sim/universe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>

namespace twsim {
namespace {

// `details` also takes in what the older fingerprint left out: planet
// kinds, the owners of fighters and mines, the ports' vaults.
std::uint64_t Fingerprint(const Universe& u, bool details = false) {
  // Each value is folded in byte by byte: its byte is xored into h, then h is multiplied by a
  // fixed constant. The order of the mix calls below fixes the golden values, so reordering or
  // adding a field changes every expected fingerprint.
  std::uint64_t h = 1469598103934665603ull;
  // Takes a long long, so negatives and chars are sign-extended. All eight bytes are mixed lowest
  // first, even for small values.
  auto mix = [&h](long long v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  auto mixText = [&mix](const std::string& s) {
    for (char c : s) mix(c);
  };
  for (int s = 1; s <= u.Size(); ++s) {
    const Sector& sector = u.At(s);
    for (int w : sector.warps) mix(w);
    // This separator keeps warp lists apart: without it, warps {2,3} then {4} would hash the same
    // as {2} then {3,4}.
    mix(-1);
    if (sector.port) {
      mix(sector.port->portClass);
      mixText(sector.port->name);
      for (const Goods& g : sector.port->goods) {
        mix(g.buys);
        mix(g.amount);
        mix(g.maximum);
        mix(g.markupPerMille);
        mix(g.concessionPerMille);
        mix(g.patience);
      }
    }
    for (const Planet& p : sector.planets) mixText(p.name);
    mix(sector.fighters);
    mix(sector.mines);
    // Only the details fingerprint covers what follows. That is why seed 1 at size 1000 has
    // different golden values in the two tests below.
    if (!details) continue;
    if (sector.port) mix(sector.port->vault);
    for (const Planet& p : sector.planets) mix(p.kind);
    mixText(sector.fighterOwner);
    mixText(sector.mineOwner);
    mix(sector.fedSpace);
  }
  return h;
}

// Sectors reachable from `from`, following warps forwards or backwards.
int Reachable(const Universe& u, int from, bool backwards) {
  // This builds the inverse of the warp graph, indexed by destination sector. For a backwards
  // walk, a neighbour is any sector that warps into s. Index 0 stays empty because sectors start
  // at 1.
  std::vector<std::vector<int>> reverse(static_cast<std::size_t>(u.Size()) + 1);
  for (int s = 1; s <= u.Size(); ++s) {
    for (int w : u.At(s).warps) reverse[static_cast<std::size_t>(w)].push_back(s);
  }
  std::vector<bool> seen(static_cast<std::size_t>(u.Size()) + 1, false);
  std::deque<int> queue{from};
  seen[static_cast<std::size_t>(from)] = true;
  // Counts `from` itself. A sector with no way out and no way in therefore gives 1. Precondition:
  // `from` is between 1 and Size().
  int count = 1;
  while (!queue.empty()) {
    int s = queue.front();
    queue.pop_front();
    for (int w : backwards ? reverse[static_cast<std::size_t>(s)] : u.At(s).warps) {
      if (!seen[static_cast<std::size_t>(w)]) {
        seen[static_cast<std::size_t>(w)] = true;
        ++count;
        queue.push_back(w);
      }
    }
  }
  return count;
}

TEST(Universe, SameSeedGivesTheSameUniverse) {
  for (std::uint32_t seed : {1u, 42u, 4000000000u}) {
    EXPECT_EQ(Fingerprint(Universe({seed, 1000})), Fingerprint(Universe({seed, 1000}))) << seed;
  }
  // A different seed or a different size must give a different map.
  EXPECT_NE(Fingerprint(Universe({1, 1000})), Fingerprint(Universe({2, 1000})));
  EXPECT_NE(Fingerprint(Universe({1, 1000})), Fingerprint(Universe({1, 1200})));
}

// The generator uses no library distributions; this value must stay the
// same on every platform and library version.
TEST(Universe, SeedOneIsTheKnownUniverse) {
  EXPECT_EQ(Fingerprint(Universe({1, 1000})), 7920744091188285238ull);
}

// Golden values that every compiler's build must reproduce: the random
// draws happen in one fixed order, never inside one expression whose
// evaluation order the compiler chooses.
TEST(Universe, KnownUniversesOnEveryCompiler) {
  struct Case {
    std::uint32_t seed;
    int sectors;
    std::uint64_t fingerprint;
  };
  const Case cases[] = {
      {1, 1000, 1608691623586641080ull},
      {1, kMinSectors, 10428431895638717952ull},
      {42, 1000, 10472656909130980906ull},
      {4000000000u, 5000, 11305999079434275575ull},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fingerprint(Universe({c.seed, c.sectors}), true), c.fingerprint) << c.seed << " " << c.sectors;
  }
}

// 10 is below the supported range and becomes kMinSectors. 99999 is above it and becomes
// kMaxSectors. 2345 is inside the range and is kept as is.
TEST(Universe, SizeIsClampedToTheSupportedRange) {
  EXPECT_EQ(Universe({1, 10}).Size(), kMinSectors);
  EXPECT_EQ(Universe({1, 99999}).Size(), kMaxSectors);
  EXPECT_EQ(Universe({1, 2345}).Size(), 2345);
}

class UniverseShape : public ::testing::TestWithParam<int> {};

TEST_P(UniverseShape, WarpsAreWellFormedMostlyTwoWayAndConnected) {
  const Universe u({7, GetParam()});
  int warps = 0;
  int twoWay = 0;
  for (int s = 1; s <= u.Size(); ++s) {
    const auto& w = u.At(s).warps;
    ASSERT_FALSE(w.empty()) << s;
    ASSERT_LE(w.size(), static_cast<std::size_t>(kMaxWarps)) << s;
    // Because the list is sorted, any duplicate would sit next to its twin. adjacent_find
    // returning end() therefore proves the warps are distinct.
    ASSERT_TRUE(std::is_sorted(w.begin(), w.end())) << s;
    ASSERT_EQ(std::adjacent_find(w.begin(), w.end()), w.end()) << s;
    for (int to : w) {
      ASSERT_TRUE(u.Valid(to)) << s;
      ASSERT_NE(to, s);
      ++warps;
      twoWay += u.Adjacent(to, s) ? 1 : 0;
    }
  }
  // At least 90% of lanes must have a lane back. With 1000 warps, 900 two-way lanes pass and 899
  // fail. The next check requires at least one lane that is one-way.
  EXPECT_GE(twoWay * 100, warps * 90) << twoWay << " of " << warps;
  EXPECT_LT(twoWay, warps) << "some lanes run one way";
  // Every sector is reachable from sector 1 along the warps, and sector 1 is reachable from every
  // sector along them. Together these mean the map is strongly connected.
  EXPECT_EQ(Reachable(u, 1, false), u.Size());
  EXPECT_EQ(Reachable(u, 1, true), u.Size());
}

TEST_P(UniverseShape, FedSpaceAndPortsAreLaidOut) {
  const Universe u({7, GetParam()});
  EXPECT_EQ(u.At(1).warps, (std::vector<int>{2, 3, 4, 5, 6, 7}));
  // Sectors 1 and 2 have no warp leading out of Fed space. Each Fed sector from 3 upward has
  // exactly one such warp.
  for (int s = 1; s <= kFedSectors; ++s) {
    EXPECT_TRUE(u.At(s).fedSpace);
    EXPECT_EQ(u.At(s).fighters, 0);
    int outward = 0;
    for (int w : u.At(s).warps) outward += w > kFedSectors ? 1 : 0;
    EXPECT_EQ(outward, s >= 3 ? 1 : 0) << s;
  }
  ASSERT_TRUE(u.At(1).port);
  EXPECT_EQ(u.At(1).port->name, "Sol");
  // Class 0 ports appear in exactly three sectors, Sol in sector 1 among them. Every trading class
  // from 1 to 8 occurs at least once.
  EXPECT_EQ(u.PortSectors(0).size(), 3u);
  for (int c = 1; c <= 8; ++c) EXPECT_FALSE(u.PortSectors(c).empty()) << "class " << c;
  for (int s = 1; s <= u.Size(); ++s) {
    const auto& port = u.At(s).port;
    if (!port || !port->Trades()) continue;
    for (int p = 0; p < kProducts; ++p) {
      const Goods& g = port->goods[static_cast<std::size_t>(p)];
      // A product is bought exactly where the class pattern has 'B' at that product's position.
      EXPECT_EQ(g.buys, ClassPattern(port->portClass)[static_cast<std::size_t>(p)] == 'B');
      EXPECT_GT(g.maximum, 0);
      EXPECT_GE(g.amount, 0);
      EXPECT_LE(g.amount, g.maximum);
    }
  }
  EXPECT_FALSE(u.TradePairs().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, UniverseShape, ::testing::Values(kMinSectors, 1000, kMaxSectors));

TEST(Universe, ClassPatternsFollowThePortModel) {
  const char* expected[] = {"", "BBS", "BSB", "SBB", "SSB", "SBS", "BSS", "SSS", "BBB"};
  for (int c = 0; c <= 8; ++c) EXPECT_EQ(ClassPattern(c), expected[c]);
  // Index 0 and anything past 8 give an empty pattern.
  EXPECT_EQ(ClassPattern(9), "");
  EXPECT_EQ(ProductName(0), "Fuel Ore");
  EXPECT_EQ(ProductName(2), "Equipment");
}

TEST(Universe, ShortestPathIsAChainOfWarpsAndKeepsOutOfAvoidedSectors) {
  const Universe u({3, 1000});
  for (int to : {1, 2, 500, 999, 1000}) {
    auto path = u.ShortestPath(1, to);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), 1);
    EXPECT_EQ(path.back(), to);
    for (std::size_t i = 1; i < path.size(); ++i) EXPECT_TRUE(u.Adjacent(path[i - 1], path[i]));
  }
  // Avoiding the middle of a path forces another way round, or none.
  auto path = u.ShortestPath(1, 1000);
  ASSERT_GE(path.size(), 3u);
  std::vector<bool> avoid(1001, false);
  // The avoid vector is indexed by sector number, so it needs Size()+1 entries. The detour may
  // come back empty, in which case the loop below checks nothing.
  avoid[static_cast<std::size_t>(path[path.size() / 2])] = true;
  auto detour = u.ShortestPath(1, 1000, &avoid);
  for (int s : detour) EXPECT_NE(s, path[path.size() / 2]);
  // Everything that leads into 1000 avoided: no path, though 1000 itself may be the end.
  std::fill(avoid.begin(), avoid.end(), false);
  for (int s = 1; s <= 1000; ++s) {
    if (s != 1 && u.Adjacent(s, 1000)) avoid[static_cast<std::size_t>(s)] = true;
  }
  // The start sector is left out of the avoided set. This assertion makes sure it cannot reach
  // 1000 directly and so bypass the block.
  ASSERT_FALSE(u.Adjacent(1, 1000));
  EXPECT_TRUE(u.ShortestPath(1, 1000, &avoid).empty());
  // A path from a sector to itself is that one sector. Sector 0 is invalid and gives no path.
  EXPECT_EQ(u.ShortestPath(5, 5), std::vector<int>{5});
  EXPECT_TRUE(u.ShortestPath(0, 5).empty());
}

TEST(Universe, ClockRunsWithTurnsSpent) {
  Universe u({1, 1000});
  EXPECT_EQ(u.ClockText(), "12:00:00 PM Wed Mar 14, 2029");
  u.SpendTurns(1);
  EXPECT_EQ(u.ClockText(), "12:01:15 PM Wed Mar 14, 2029");
  // 1 + 575 = 576 turns, times 75 s, is 43 200 s, which is 12 hours: noon Wednesday becomes
  // midnight Thursday.
  u.SpendTurns(575);  // 576 turns of 75 s = 12 hours
  EXPECT_EQ(u.ClockText(), "12:00:00 AM Thu Mar 15, 2029");
  // DaysSince counts whole elapsed days, not calendar days. Half a day gives 0 here, and 20.5 days
  // gives 20 below.
  EXPECT_EQ(u.DaysSince(0), 0);
  u.SpendTurns(576 * 2 * 20);
  EXPECT_EQ(u.ClockText(), "12:00:00 AM Wed Apr 4, 2029");
  EXPECT_EQ(u.DaysSince(0), 20);
}

TEST(Universe, PortsRefillOverTimeUpToTheirMaximum) {
  Universe u({1, 1000});
  Port port;
  port.portClass = 3;
  // The fields are buys=false, amount=100, maximum=2000. Refreshing at once changes nothing,
  // because no turns have passed.
  port.goods[0] = Goods{false, 100, 2000};
  u.Refresh(port);
  EXPECT_EQ(port.goods[0].amount, 100);
  u.SpendTurns(10);
  u.Refresh(port);
  // Each turn adds 3 per mille of 2000, which is 6 units. Ten turns add 60.
  EXPECT_EQ(port.goods[0].amount, 160);  // 3 per mille of 2000 per turn
  u.SpendTurns(10000);
  u.Refresh(port);
  // 10000 turns would add far more than the room left, so the amount stops at the maximum.
  EXPECT_EQ(port.goods[0].amount, 2000);
}

}  // namespace
}  // namespace twsim
