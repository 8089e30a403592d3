// The trader's questions over a small universe drawn by hand:
//
//   1 <-> 2 <-> 3 <-> 4 <-> 5        6 -> 7 (one way)   7 <-> 8
//         ^                 |
//         +---- 9 <---------+        10 <-> 11, 11 <-> 12 (a bubble behind 10)
//                                    3 <-> 10
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "universe/universe_queries.h"

namespace corvane::testing {
namespace {

// Builds the drawn universe in a 1000-sector map. Only sectors 1 to 12 are linked, explored and
// given a seen value of 100. It has ports at 2, 3, 5, 7, 8 and 11, and one planet at 11.
UniverseMap Drawn() {
  UniverseMap map(1000);
  // Adds one warp each way with the same last argument 1, so only pairs given to `both` are
  // two-way; 5 -> 9, 9 -> 2 and 6 -> 7 stay one-way.
  auto both = [&](int a, int b) {
    AddWarp(map, a, b, 1);
    AddWarp(map, b, a, 1);
  };
  both(1, 2);
  both(2, 3);
  both(3, 4);
  both(4, 5);
  AddWarp(map, 5, 9, 1);
  AddWarp(map, 9, 2, 1);
  AddWarp(map, 6, 7, 1);
  both(7, 8);
  both(3, 10);
  both(10, 11);
  both(11, 12);
  // Sectors 13 to 1000 are left untouched, which the count of 1000 - 12 never-visited sectors
  // later relies on.
  for (int s = 1; s <= 12; ++s) {
    map[s].explored = true;
    map[s].seen = 100;
  }
  auto port = [&](int s, int cls, std::string name) {
    map[s].hasPort = true;
    map[s].port.portClass = cls;
    map[s].port.name = std::move(name);
  };
  port(2, 1, "Barnard");    // BBS: sells equipment, buys ore and organics
  port(3, 4, "Castor");     // SSB: sells ore and organics, buys equipment -> pair with 2
  port(5, 1, "Deneb");      // BBS, two warps from Castor
  port(7, 1, "Eridani");
  port(8, 4, "Fomalhaut");  // pair with 7 (two-way)
  port(11, 3, "Gacrux");
  // The planet's name is what the case-blind search for "VERDANT" finds later.
  map[11].planets.push_back(PlanetFacts{'M', "Verdant Reach"});
  return map;
}

TEST(UniverseQueries, RoutesFollowKnownWarpsAndStayOutOfAvoidedSectors) {
  const UniverseMap map = Drawn();
  // A route lists every sector from start to end, both ends included.
  EXPECT_EQ(Route(map, 1, 5), (std::vector<int>{1, 2, 3, 4, 5}));
  // Going through 9 takes three warps (5 -> 9 -> 2 -> 1), against four through 4 and 3.
  EXPECT_EQ(Route(map, 5, 1), (std::vector<int>{5, 9, 2, 1})) << "the one-way warps are shorter";
  // One flag per sector number, index 0 unused, up to 12.
  std::vector<bool> avoid(13, false);
  avoid[9] = true;
  EXPECT_EQ(Route(map, 5, 1, avoid), (std::vector<int>{5, 4, 3, 2, 1})) << "the long way round 9";
  // Sector 9 stays avoided as well. The only warp into 5 comes from 4, so with 4 blocked no route
  // from 1 remains.
  avoid[4] = true;
  EXPECT_EQ(Route(map, 1, 5, avoid), std::vector<int>{}) << "4 is the only way to 5";
  EXPECT_EQ(Route(map, 7, 6), std::vector<int>{}) << "6 -> 7 is one way";
  EXPECT_EQ(Route(map, 6, 8), (std::vector<int>{6, 7, 8}));
  // Start and end the same gives the one-sector route, not an empty one.
  EXPECT_EQ(Route(map, 4, 4), (std::vector<int>{4}));
  EXPECT_EQ(Route(map, 1, 5000), std::vector<int>{}) << "outside the universe";
}

TEST(UniverseQueries, PairsTradeBothWaysAlongTwoWayWarpsRankedByCreditsPerTurn) {
  UniverseMap map = Drawn();
  // `maxHops` 1 keeps only ports joined by a single warp, and `shipSector` is where each pair's
  // distance is measured from.
  const std::vector<PortPair> adjacent = PortPairs(map, {.maxHops = 1, .shipSector = 1});
  // Only 2-3 and 7-8 qualify. Deneb at 5 is two warps from Castor, and Gacrux at 11 has no
  // neighbouring port.
  ASSERT_EQ(adjacent.size(), 2u);
  for (const PortPair& p : adjacent) {
    EXPECT_EQ(p.hops, 1);
    EXPECT_TRUE((p.a == 2 && p.b == 3) || (p.a == 7 && p.b == 8)) << p.a << "-" << p.b;
  }
  // The two pairs come back ranked, so their order is not fixed here; each is picked by its
  // sector.
  const PortPair& near = adjacent[0].a == 2 ? adjacent[0] : adjacent[1];
  EXPECT_EQ(near.productAB, 2) << "Barnard sells equipment to Castor";
  EXPECT_EQ(near.productBA, 1) << "Castor sells organics, the dearer of what Barnard buys";
  EXPECT_EQ(near.distance, 1);
  const PortPair& far = adjacent[0].a == 7 ? adjacent[0] : adjacent[1];
  // A pair that the ship's sector cannot reach has distance -1 rather than being dropped.
  EXPECT_EQ(far.distance, -1) << "7 and 8 cannot be reached from 1";

  // Low stocks at 2-3 make 7-8 the better pair.
  map[2].port.amount = {5, 5, 5};
  const std::vector<PortPair> ranked = PortPairs(map, {.maxHops = 1, .shipSector = 1});
  ASSERT_EQ(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].a, 7);
  EXPECT_GT(ranked[0].creditsPerTurn, ranked[1].creditsPerTurn);

  // Further apart: 3 and 5 (SSB and BBS) two warps apart, both ways.
  const std::vector<PortPair> twoHop = PortPairs(map, {.maxHops = 2});
  // Both 3 -> 4 -> 5 and 5 -> 4 -> 3 exist, so Castor and Deneb trade both ways at two hops.
  EXPECT_TRUE(std::any_of(twoHop.begin(), twoHop.end(), [](const PortPair& p) { return p.a == 3 && p.b == 5 && p.hops == 2; }));
}

TEST(UniverseQueries, NearestPortsDeadEndsBubblesUnvisitedAndNames) {
  const UniverseMap map = Drawn();
  // The last argument picks the side. With false the nearest port selling product 2 is Barnard,
  // one warp from 1. With true it is Castor, which buys it, two warps away.
  const std::vector<NearPort> sellEquipment = NearestPorts(map, 1, 2, false);
  ASSERT_FALSE(sellEquipment.empty());
  EXPECT_EQ(sellEquipment[0].sector, 2);
  EXPECT_EQ(sellEquipment[0].distance, 1);
  const std::vector<NearPort> buyEquipment = NearestPorts(map, 1, 2, true);
  ASSERT_FALSE(buyEquipment.empty());
  EXPECT_EQ(buyEquipment[0].sector, 3);
  EXPECT_EQ(buyEquipment[0].distance, 2);

  // Sectors 12 and 9 each have a single warp out, while 3 has three, so 3 must not be listed.
  const std::vector<int> dead = DeadEnds(map);
  EXPECT_NE(std::find(dead.begin(), dead.end(), 12), dead.end());
  EXPECT_NE(std::find(dead.begin(), dead.end(), 9), dead.end());
  EXPECT_EQ(std::find(dead.begin(), dead.end(), 3), dead.end());

  // The second argument bounds bubble size. At 3, sectors 10 to 12 fit behind door 3. At 2, only
  // 11 and 12 fit, behind door 10. At 1, nothing behind 10 fits.
  const std::vector<Bubble> bubbles = Bubbles(map, 3);
  EXPECT_TRUE(std::any_of(bubbles.begin(), bubbles.end(), [](const Bubble& b) {
    return b.door == 3 && b.members == std::vector<int>{10, 11, 12};
  })) << "10 to 12 are reached only through 3";
  const std::vector<Bubble> smaller = Bubbles(map, 2);
  EXPECT_TRUE(std::any_of(smaller.begin(), smaller.end(), [](const Bubble& b) {
    return b.door == 10 && b.members == std::vector<int>{11, 12};
  })) << "11 and 12 are reached only through 10";
  EXPECT_TRUE(std::none_of(bubbles.begin(), bubbles.end(), [](const Bubble& b) {
    return std::find(b.members.begin(), b.members.end(), 4) != b.members.end();
  })) << "4 is reached two ways";
  const std::vector<Bubble> tiny = Bubbles(map, 1);
  EXPECT_TRUE(std::none_of(tiny.begin(), tiny.end(), [](const Bubble& b) { return b.door == 10; }))
      << "larger than the size asked for";

  // Unvisited sectors come back in ascending order, so the first one is 13.
  const std::vector<int> never = NeverVisited(map);
  EXPECT_EQ(never.size(), 1000u - 12u);
  EXPECT_EQ(never.front(), 13);

  // Matching is by substring and ignores case: "rna" lies inside "Barnard". The `planet` flag
  // tells a planet match from a port match.
  const std::vector<NameMatch> found = FindByName(map, "VERDANT");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].sector, 11);
  EXPECT_TRUE(found[0].planet);
  const std::vector<NameMatch> ports = FindByName(map, "rna");
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].name, "Barnard");
}

TEST(UniverseQueries, TheNeighbourhoodOfASectorByDistance) {
  const UniverseMap map = Drawn();
  // Sectors within one warp of 3, with 3 itself first at distance 0. The order of the rest is not
  // checked, hence the sort.
  const std::vector<NearPort> near = Neighbourhood(map, 3, 1);
  std::vector<int> sectors;
  for (const NearPort& n : near) sectors.push_back(n.sector);
  std::sort(sectors.begin(), sectors.end());
  EXPECT_EQ(sectors, (std::vector<int>{2, 3, 4, 10}));
  EXPECT_EQ(near.front().sector, 3);
  EXPECT_EQ(near.front().distance, 0);
}

}  // namespace
}  // namespace corvane::testing
