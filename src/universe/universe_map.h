#pragma once
// What is known of one game's universe, sector by sector: plain facts, each
// with the time (Unix seconds) it was last seen, 0 for never. The feed
// fills it from the game's text, the database keeps it, the queries and the
// exchange files read it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

constexpr int kUniverseMinSectors = 1;
constexpr int kUniverseMaxSectors = 20000;
constexpr int kMaxWarpsPerSector = 6;
constexpr int kProductCount = 3;  // fuel ore, organics, equipment
// Bounds on what one sector can hold, whatever the game's text claims.
constexpr std::size_t kMaxNameLength = 64;
constexpr std::size_t kMaxPlanetsPerSector = 16;
constexpr std::size_t kMaxOthersTextLength = 200;

// Fighter types as the exchange format numbers them.
enum class FighterType : std::int8_t { Unknown = -1, Mercenary = 0, Toll = 1, Offensive = 2, Defensive = 3 };

struct PortFacts {
  std::string name;
  int portClass = -1;  // 0-9, -1 unknown
  bool destroyed = false;
  std::array<int, kProductCount> amount{-1, -1, -1};
  std::array<int, kProductCount> percent{-1, -1, -1};
  std::int64_t seen = 0;        // the port itself (a sector display, a CIM row)
  std::int64_t reportSeen = 0;  // its amounts (a commerce report, a CIM row)
};

struct PlanetFacts {
  char kind = '?';
  std::string name;
};

struct Warp {
  int to = 0;
  std::int64_t seen = 0;
};

struct SectorFacts {
  bool explored = false;  // its display or its warps seen from the game itself
  std::int64_t seen = 0;
  std::string region;
  std::string beacon;
  int navHaz = -1;
  int density = -1;
  int anomaly = -1;  // 1 yes, 0 no, -1 unknown
  int fighters = -1;
  FighterType fighterType = FighterType::Unknown;
  std::string fighterOwner;
  int armidMines = -1;
  int limpetMines = -1;
  std::string traders;  // other players last seen here, as the game named them
  std::string ships;
  std::vector<Warp> warps;  // outgoing, at most kMaxWarpsPerSector
  bool hasPort = false;
  PortFacts port;
  std::vector<PlanetFacts> planets;
};

struct UniverseMap {
  int sectors = 0;
  int stardock = -1;
  std::array<int, 3> specialPorts{-1, -1, -1};  // Sol, Alpha Centauri, Rylos
  std::vector<SectorFacts> at;                   // index 0 unused

  explicit UniverseMap(int size = 0) { Resize(size); }
  void Resize(int size) {
    sectors = size;
    at.assign(static_cast<std::size_t>(size) + 1, SectorFacts{});
  }
  bool Valid(int sector) const { return sector >= 1 && sector <= sectors; }
  SectorFacts& operator[](int sector) { return at[static_cast<std::size_t>(sector)]; }
  const SectorFacts& operator[](int sector) const { return at[static_cast<std::size_t>(sector)]; }
};

// The B/S pattern of port classes 1 to 8 over the three products: true
// where the port buys. Classes outside 1..8 trade nothing.
bool PortBuys(int portClass, int product);
bool PortTrades(int portClass);
// The class whose pattern is buys[0..2]; -1 for none.
int ClassForPattern(const std::array<bool, kProductCount>& buys);

// Adds a warp (or refreshes its time); false when the sector already has
// its six and this is a seventh, or either end is outside the universe.
bool AddWarp(UniverseMap& map, int from, int to, std::int64_t seen);
bool HasWarp(const UniverseMap& map, int from, int to);

// Text cut to a bound, on a character boundary of UTF-8 and without
// control characters.
std::string ClampName(std::string_view text, std::size_t limit = kMaxNameLength);

}  // namespace corvane
