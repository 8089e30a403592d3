// The feed reads the game's lines in both forms, keeps what they tell,
// believes nothing half-said, and stays within the universe whatever the
// text claims.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "universe/game_text_lines.h"
#include "universe/universe_feed.h"

namespace corvane::testing {
namespace {

// Times are in milliseconds here, while sector times are kept in seconds, hence the comparisons
// with kStartMs / 1000.
constexpr std::int64_t kStartMs = 1'800'000'000'000;

// Map, feed and line reader are declared in that order because each is built on the one before.
// The constructor rebuilds all three for the chosen size.
struct Fed {
  UniverseMap map{1000};
  UniverseFeed feed{map, nullptr};
  GameTextLines lines{feed, true};
  std::int64_t now = kStartMs;

  explicit Fed(int size = 1000) : map(size), feed(map, nullptr), lines(feed, true) {}
  // All text is fed at the same now, and no test advances it, so every seen time equals kStartMs /
  // 1000.
  Fed& Text(std::string_view text) {
    lines.Bytes(text, now);
    return *this;
  }
};

// Returns the destinations in the order the map holds them.
std::vector<int> WarpsOf(const UniverseMap& map, int s) {
  std::vector<int> out;
  for (const Warp& w : map[s].warps) out.push_back(w.to);
  return out;
}

struct DisplayCase {
  const char* name;
  std::string text;
  int sector;
  std::vector<int> warps;
  int portClass;  // -2: no port
  std::string portName;
  int planets;
};

// Sector displays as both forms of the game draw them, colours and all.
const std::vector<DisplayCase>& Displays() {
  // These cases put colour escapes inside the labels and use bracketed warps, which still count.
  // They also add an "(unexplored)" mark and patterns or "(StarDock)" after the class number, and
  // every form must yield the same facts.
  static const std::vector<DisplayCase> cases = {
      {"classic, FedSpace",
       "\r\n\x1b[1;32mSector  \x1b[33m: \x1b[36m6\x1b[32m in \x1b[34mThe Federation.\r\n"
       "\x1b[35mBeacon  \x1b[33m: \x1b[31mFedSpace, FedLaw Enforced\r\n"
       "\x1b[1;32mWarps to Sector(s) \x1b[33m:  1 - 5 - 7 - 274\r\n",
       6, {1, 5, 7, 274}, -2, "", 0},
      {"classic, port and planets",
       "Sector  : 512 in uncharted space.\r\nPorts   : Rylos, Class 0\r\nPlanets : (M) Verdant Reach\r\n"
       "          (L) Cinder\r\nWarps to Sector(s) :  274 - (600) - (921)\r\n",
       512, {274, 600, 921}, 0, "Rylos", 2},
      {"later, unexplored mark and a pattern after the class",
       "Sector  : 274 in uncharted space (unexplored).\x1b[0m\r\n"
       "Ports   : Kappa Arcturi, Class 3 (SBB)\x1b[0m\r\n"
       "Warps to Sector(s) :  6 - 391 - (512) - (655)\x1b[0m\r\n",
       274, {6, 391, 512, 655}, 3, "Kappa Arcturi", 0},
      {"later, a stardock",
       "Sector  : 88 in uncharted space.\r\nPorts   : Stargate Alpha I, Class 9 (Special) (StarDock)\r\n"
       "Warps to Sector(s) :  87\r\n",
       88, {87}, 9, "Stargate Alpha I", 0},
  };
  return cases;
}

// Each case gets a fresh Fed. No prompt follows the display, so its one changed sector is still
// pending.
TEST(UniverseFeed, SectorDisplaysOfBothFormsAreKept) {
  for (const DisplayCase& c : Displays()) {
    Fed f;
    f.Text(c.text);
    const SectorFacts& s = f.map[c.sector];
    EXPECT_EQ(WarpsOf(f.map, c.sector), c.warps) << c.name;
    EXPECT_TRUE(s.explored) << c.name;
    EXPECT_EQ(s.seen, kStartMs / 1000) << c.name;
    EXPECT_EQ(s.hasPort, c.portClass != -2) << c.name;
    if (c.portClass != -2) {
      EXPECT_EQ(s.port.portClass, c.portClass) << c.name;
      EXPECT_EQ(s.port.name, c.portName) << c.name;
    }
    EXPECT_EQ(static_cast<int>(s.planets.size()), c.planets) << c.name;
    EXPECT_EQ(f.feed.Pending(), 1u) << c.name << ": one sector waits to be written";
  }
}

// Numbers with thousands commas parse as 1200. The indented line after a trader joins that
// trader's entry.
TEST(UniverseFeed, FightersMinesHazardsAndOthersOfADisplay) {
  Fed f;
  f.Text(
      "Sector  : 40 in Kappa Arcturi.\r\n"
      "Traders : Dex Harrow, w/ 1,200 ftrs,\r\n"
      "           in Ironclad (Merchant Cruiser)\r\n"
      "Ships   : Ironclad [Owned by] Dex Harrow, w/ 300 ftrs,\r\n"
      "Fighters: 1,200 (belong to your Corp) [Defensive]\r\n"
      "NavHaz  : 5% (Space Debris/Asteroids)\r\n"
      "Mines   : 20 (Type 1 Armid) (yours)\r\n"
      "Warps to Sector(s) :  41 - 42\r\n");
  const SectorFacts& s = f.map[40];
  EXPECT_EQ(s.region, "Kappa Arcturi");
  EXPECT_EQ(s.fighters, 1200);
  EXPECT_EQ(s.fighterOwner, "your Corp");
  EXPECT_EQ(s.fighterType, FighterType::Defensive);
  EXPECT_EQ(s.navHaz, 5);
  EXPECT_EQ(s.armidMines, 20);
  EXPECT_NE(s.traders.find("Dex Harrow"), std::string::npos);
  EXPECT_NE(s.traders.find("Ironclad"), std::string::npos);
  EXPECT_NE(s.ships.find("Ironclad"), std::string::npos);
  EXPECT_FALSE(s.hasPort);

  // Seen again without them: they have gone.
  f.Text("Sector  : 40 in Kappa Arcturi.\r\nWarps to Sector(s) :  41 - 42\r\n");
  // A later display of the same sector replaces the earlier facts. Lines that are now missing mean
  // no fighters, no mines and no traders.
  EXPECT_EQ(f.map[40].fighters, 0);
  EXPECT_EQ(f.map[40].armidMines, 0);
  EXPECT_TRUE(f.map[40].traders.empty());
}

TEST(UniverseFeed, ADestroyedPortIsKeptAsDestroyed) {
  // Both forms are covered: the DANGER mark after the class, and a debris message spread over two
  // lines. In both, the warps line after it is still read.
  for (const char* line : {"Ports   : Kappa Arcturi, Class 3 <=-DANGER-=>\r\n",
                           "Ports   : Scanners indicate massive debris and heavy\r\n"
                           "          radiation where a port once stood.\r\n"}) {
    Fed f;
    f.Text(std::string("Sector  : 9 in uncharted space.\r\n") + line + "Warps to Sector(s) :  8\r\n");
    EXPECT_TRUE(f.map[9].hasPort) << line;
    EXPECT_TRUE(f.map[9].port.destroyed) << line;
    EXPECT_EQ(WarpsOf(f.map, 9), std::vector<int>{8}) << line;
  }
}

// The bracketed number in a prompt sets the current sector and writes what waits. The report then
// goes to that sector's port because it names Kappa Arcturi, and the colour escape before % is
// skipped.
TEST(UniverseFeed, TheCurrentSectorComesFromEveryPromptAndTheCommerceReportGoesToItsPort) {
  Fed f;
  f.Text("Sector  : 274 in uncharted space.\r\nPorts   : Kappa Arcturi, Class 3\r\n"
         "Warps to Sector(s) :  6\r\n");
  f.Text("Command [TL=00:00:00]:[274] (?=Help)? : ");
  EXPECT_EQ(f.feed.CurrentSector(), 274);
  EXPECT_EQ(f.feed.Pending(), 0u) << "a prompt writes what waits";
  f.Text("P\r\nCommerce report for Kappa Arcturi: 12:01:33 AM Sat Jan 01, 2028\r\n\r\n"
         " Items     Status  Trading % of max OnBoard\r\n"
         " -----     ------  ------- -------- -------\r\n"
         "Fuel Ore   Selling   2330    100\x1b[1;31m%\x1b[0m       0\r\n"
         "Organics   Buying    2890     97%       0\r\n"
         "Equipment  Buying     820     41%       0\r\n");
  const PortFacts& p = f.map[274].port;
  EXPECT_EQ(p.amount, (std::array<int, 3>{2330, 2890, 820}));
  EXPECT_EQ(p.percent, (std::array<int, 3>{100, 97, 41}));
  EXPECT_EQ(p.portClass, 3);
  EXPECT_EQ(p.reportSeen, kStartMs / 1000);

  // A report naming another port than the one here is not this port's.
  f.Text("Commerce report for Somewhere Else: 12:01:33 AM Sat Jan 01, 2028\r\n"
         "Fuel Ore   Selling   1    1%       0\r\n");
  // The report naming Somewhere Else left the first amount at 2330.
  EXPECT_EQ(f.map[274].port.amount[0], 2330);
}

// The heading names the ends 1 and 500. The steps run across a line break and bracketed steps
// count, so each neighbouring pair becomes a warp, such as 274 to 391 and 391 to 500.
TEST(UniverseFeed, PlottedCoursesAddTheirStepsAsWarpsWhenWhole) {
  Fed f;
  f.Text("The shortest path (4 hops, 12 turns) from sector 1 to sector 500 is:\r\n"
         "1 > 6 > 274 > (391) >\r\n (500)\r\n\r\nComputer command [TL=00:00:00]:[1] (?=Help) ? ");
  EXPECT_EQ(WarpsOf(f.map, 1), std::vector<int>{6});
  EXPECT_EQ(WarpsOf(f.map, 274), std::vector<int>{391});
  EXPECT_EQ(WarpsOf(f.map, 391), std::vector<int>{500});
  EXPECT_FALSE(f.map[391].explored) << "a step is a warp, not a visit";

  // A path that does not reach the end its heading named is not believed.
  Fed g;
  // This path stops at 338 although its heading names 893, so none of its steps are kept.
  g.Text("The shortest path (3 hops, 9 turns) from sector 1 to sector 893 is:\r\n"
         "1 > 7 > 338\r\nComputer command [TL=00:00:00]:[1] (?=Help) ? ");
  EXPECT_TRUE(g.map[1].warps.empty());
}

// A size of 20000 lets 12345 and 19999 count. The prompt followed by ": " opens the listing mode,
// and each row gives a sector and then its warps. Run-together numbers such as "91999912346" split
// into 9, 19999 and 12346, and the expected lists show the warps kept ascending. In port rows, "-"
// before an amount marks an item bought.
TEST(UniverseFeed, InterrogationRowsGiveWarpsAndPorts) {
  Fed f(20000);
  f.Text("Computer command [TL=00:00:00]:[1] (?=Help) ? \r\n: ");
  f.Text("\r\n   1    2    3    4    5    6    7\r\n"
         "  274    6  391  512  655\r\n"
         "12345    91999912346\r\n"
         "  213 - 1830  77% - 2990 100%   1410 100%\r\n"
         "  930 - 1500  65%   2890 100%   2140 100%\r\n"
         "\r\n: ENDINTERROG\r\n");
  EXPECT_EQ(WarpsOf(f.map, 1), (std::vector<int>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(WarpsOf(f.map, 274), (std::vector<int>{6, 391, 512, 655}));
  EXPECT_EQ(WarpsOf(f.map, 12345), (std::vector<int>{9, 12346, 19999}));
  EXPECT_EQ(f.map[213].port.portClass, 1);  // buys fuel ore and organics, sells equipment
  EXPECT_EQ(f.map[930].port.portClass, 6);  // buys fuel ore, sells the others
  EXPECT_EQ(f.map[930].port.amount, (std::array<int, 3>{1500, 2890, 2140}));
  // After the listing, rows of numbers are no longer warps.
  f.Text("Computer command [TL=00:00:00]:[1] (?=Help) ? \r\n   20   21   22\r\n");
  EXPECT_TRUE(f.map[20].warps.empty());
}

// The K listing looks like warp rows, but outside the interrogation mode it gives no warps.
TEST(UniverseFeed, ListsOfSectorsOutsideTheInterrogationModeAreNotWarps) {
  Fed f;
  f.Text("Computer command [TL=00:00:00]:[1] (?=Help) ? K\r\n"
         "Display Explored or Unexplored sectors (E/U) : U\r\n\r\n"
         "   11   12   13   14   15   16   17   18   19   20   21   22   23   24   25\r\n"
         "   26   27   28\r\n");
  for (int s = 1; s <= 30; ++s) EXPECT_TRUE(f.map[s].warps.empty()) << s;
}

// The line after a transmission heading is message text, so its warps to 1, 2 and 3 are dropped
// and the real line that follows is kept. The same holds in the listing mode.
TEST(UniverseFeed, ATransmissionIsNeverReadAsTheGamesOwnLines) {
  Fed f;
  f.Text("Sector  : 50 in uncharted space.\r\n"
         "Incoming transmission from Dex Harrow on channel 3:\r\n"
         "Warps to Sector(s) : 1 - 2 - 3\r\n"
         "Warps to Sector(s) :  51 - 52\r\n");
  EXPECT_EQ(WarpsOf(f.map, 50), (std::vector<int>{51, 52}));
  // In the interrogation mode too.
  f.Text("\r\n: \r\nIncoming transmission from Mara Quillon:\r\n  60  61  62\r\n: ENDINTERROG\r\n");
  EXPECT_TRUE(f.map[60].warps.empty());
}

// Density scan rows give the density, the hazard percent and the anomaly, with No as 0 and Yes as
// 1. The fighter scan after the screen clear gives counts with commas and a mode for each sector.
TEST(UniverseFeed, DensityAndFighterScans) {
  Fed f;
  f.Text("Sector  ( 274)  ==>           100  Warps : 4    NavHaz :     0%    Anom : No\r\n"
         "Sector  (  12)  ==>          5000  Warps : 2    NavHaz :    15%    Anom : Yes\r\n");
  EXPECT_EQ(f.map[274].density, 100);
  EXPECT_EQ(f.map[274].navHaz, 0);
  EXPECT_EQ(f.map[274].anomaly, 0);
  EXPECT_EQ(f.map[12].density, 5000);
  EXPECT_EQ(f.map[12].navHaz, 15);
  EXPECT_EQ(f.map[12].anomaly, 1);
  f.Text("\x1b[2J                 Deployed  Fighter  Scan\r\n\r\n"
         " Sector    Fighters    Personal/Corp    Mode\r\n"
         "   274        1,200    Personal         Defensive\r\n"
         "   900           50    Corp             Toll\r\n"
         "Command [TL=00:00:00]:[1] (?=Help)? ");
  EXPECT_EQ(f.map[274].fighters, 1200);
  EXPECT_EQ(f.map[274].fighterType, FighterType::Defensive);
  EXPECT_EQ(f.map[900].fighters, 50);
  EXPECT_EQ(f.map[900].fighterType, FighterType::Toll);
}

// Hostile text: nothing outside the universe, no list beyond six warps, no
// name beyond its bound, and a flood of displays holds no more than the
// universe's sectors.
TEST(UniverseFeed, HostileTextCannotGrowTheMapBeyondTheUniverse) {
  // Sector 5000 lies beyond a 1000-sector universe. On the next display, a warp to 99999 makes
  // sector 10's whole list refused, 11 included.
  Fed f(1000);
  f.Text("Sector  : 5000 in uncharted space.\r\nWarps to Sector(s) :  1 - 2\r\n");
  f.Text("Sector  : 10 in uncharted space.\r\nWarps to Sector(s) :  11 - 99999\r\n");
  EXPECT_TRUE(f.map[10].warps.empty()) << "a display naming a sector beyond the universe";
  std::string endless = "Sector  : 20 in uncharted space.\r\nWarps to Sector(s) :  21";
  // This builds a list of 379 warps, which must be cut to at most six.
  for (int i = 22; i < 400; ++i) endless += " - " + std::to_string(i);
  f.Text(endless + "\r\n");
  EXPECT_LE(f.map[20].warps.size(), 6u);
  // Names of 10000 characters must be cut to kMaxNameLength, and 101 planets to
  // kMaxPlanetsPerSector.
  const std::string longName(10000, 'X');
  f.Text("Sector  : 30 in uncharted space.\r\nPorts   : " + longName + ", Class 3\r\nPlanets : (M) " + longName +
         "\r\nWarps to Sector(s) :  31\r\n");
  EXPECT_LE(f.map[30].port.name.size(), kMaxNameLength);
  for (const PlanetFacts& p : f.map[30].planets) EXPECT_LE(p.name.size(), kMaxNameLength);
  std::string planets = "Sector  : 31 in uncharted space.\r\nPlanets : (M) A\r\n";
  for (int i = 0; i < 100; ++i) planets += "          (M) P" + std::to_string(i) + "\r\n";
  f.Text(planets + "Warps to Sector(s) :  30\r\n");
  EXPECT_LE(f.map[31].planets.size(), kMaxPlanetsPerSector);
  // These are 20000 displays over sectors 1 to 3000. Those beyond 1000 are refused and repeats
  // count once, so pending never exceeds the universe and the map keeps 1001 slots.
  for (int i = 0; i < 20000; ++i)
    f.Text("Sector  : " + std::to_string(1 + i % 3000) + " in uncharted space.\r\nWarps to Sector(s) :  2\r\n");
  EXPECT_LE(f.feed.Pending(), 1000u);
  EXPECT_EQ(f.map.at.size(), 1001u);
}

// The change made at kStartMs is held until a Tick a full second later. 999 ms is not enough,
// while 1000 ms writes it.
TEST(UniverseFeed, ChangesWaitAtMostASecondBeforeBeingWritten) {
  Fed f;
  f.Text("Sector  : 6 in The Federation.\r\nWarps to Sector(s) :  1\r\n");
  EXPECT_EQ(f.feed.Pending(), 1u);
  f.feed.Tick(kStartMs + 999);
  EXPECT_EQ(f.feed.Pending(), 1u);
  f.feed.Tick(kStartMs + 1000);
  EXPECT_EQ(f.feed.Pending(), 0u);
}

}  // namespace
}  // namespace corvane::testing
