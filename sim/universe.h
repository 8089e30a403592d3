#pragma once
// The practice game's universe: numbered sectors joined by warps, ports that
// trade three products, planets, hostile fighters and mines. Built from a
// seed, so the same seed and size always give the same universe. Shared by
// every player; each player's ship lives in its GameSession.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twsim {

class Rng;

inline constexpr int kProducts = 3;  // 0 Fuel Ore, 1 Organics, 2 Equipment
inline constexpr int kMinSectors = 100;
inline constexpr int kMaxSectors = 20000;
inline constexpr int kDefaultSectors = 1000;
inline constexpr int kFedSectors = 10;  // sectors 1 to 10 are FedSpace
inline constexpr int kMaxWarps = 6;

// "Fuel Ore", "Organics", "Equipment"; empty for anything else.
std::string_view ProductName(int product);

// The B/S pattern of a port class over the three products ("SBB" for
// class 3); empty for class 0 (and for digits outside 0 to 8).
std::string_view ClassPattern(int portClass);

// One product at one port.
struct Goods {
  bool buys = false;  // the port buys it from players (else it sells it)
  int amount = 0;     // units on hand (selling) or still wanted (buying)
  int maximum = 0;
  // The port's haggling temperament, hidden from players.
  int markupPerMille = 50;       // opening price's distance from the best price
  int concessionPerMille = 430;  // how much of a short offer's gap one counter gives
  int patience = 2;              // counter-offers made before the final one

  int Percent() const { return maximum > 0 ? amount * 100 / maximum : 0; }
};

struct Port {
  std::string name;
  int portClass = 0;  // 0 special (trades no goods), 1 to 8 by ClassPattern
  std::array<Goods, kProducts> goods{};
  long vault = 0;           // credits a robber may find
  long refreshTick = 0;     // universe tick the amounts were last refilled
  std::string lastDocker;   // empty: nobody has docked yet
  long lastDockTick = 0;

  bool Trades() const { return portClass >= 1 && portClass <= 8; }
};

struct Planet {
  char kind = 'M';
  std::string name;
};

struct Sector {
  std::vector<int> warps;  // ascending, at most kMaxWarps
  std::optional<Port> port;
  std::vector<Planet> planets;
  int fighters = 0;  // offensive fighters: they destroy probes and turn ships back
  std::string fighterOwner;
  int mines = 0;  // Armid mines, cleared by mine disruptors
  std::string mineOwner;
  bool fedSpace = false;
  // A port was destroyed here: only its debris is left (a sector without a
  // port; the later form's sector display tells of it).
  bool debris = false;
};

struct UniverseOptions {
  std::uint32_t seed = 1;
  int sectors = kDefaultSectors;  // clamped to kMinSectors..kMaxSectors
  // A live universe has more one-way lanes than a calm one, and a few
  // sectors that no warp leads into, so the course plotter finds no route
  // to them (nor to what lies only beyond them). Everything else (ports,
  // planets, hazards) is the calm universe of the same seed.
  bool live = false;
};

class Universe {
 public:
  explicit Universe(UniverseOptions options = {});

  int Size() const { return size_; }
  std::uint32_t Seed() const { return seed_; }
  bool Live() const { return live_; }
  bool Valid(int sector) const { return sector >= 1 && sector <= size_; }
  const Sector& At(int sector) const { return sectors_.at(static_cast<std::size_t>(sector)); }
  Sector& At(int sector) { return sectors_.at(static_cast<std::size_t>(sector)); }
  bool Adjacent(int from, int to) const;

  // Fewest-warps path from `from` to `to`, both ends included; empty when
  // there is none. Sectors flagged in `avoid` (indexed by sector number) are
  // not passed through, though they may be the start or the end.
  std::vector<int> ShortestPath(int from, int to, const std::vector<bool>* avoid = nullptr) const;

  // Sectors holding a port of the given class, ascending.
  std::vector<int> PortSectors(int portClass) const;

  // Neighbouring ports that carry goods both ways (each sells what the
  // other buys for at least two products), as (a, b) with a < b.
  std::vector<std::pair<int, int>> TradePairs() const;

  // The universe clock moves on with every turn any player spends.
  long Tick() const { return tick_; }
  void SpendTurns(int turns);
  // "12:41:06 PM Wed Mar 14, 2029"
  std::string ClockText() const;
  int DaysSince(long tick) const;

  // Refills a port's amounts for the time passed since its last refill.
  void Refresh(Port& port) const;

  // A new player number; players' own random sequences derive from it.
  int RegisterPlayer() { return ++players_; }
  int Players() const { return players_; }

 private:
  void Link(int a, int b, bool twoWay);
  void BuildWarps(Rng& rng);
  void PlacePorts(Rng& rng);
  void PlaceHazards(Rng& rng);
  void MakeLive(Rng& rng);
  void ScatterDebris();
  bool Reaches(int from, int to) const;
  // The warps out of each sector and the sectors with a warp into it
  // (ascending), by sector number.
  struct Lanes {
    std::vector<std::vector<int>> out;
    std::vector<std::vector<int>> in;
  };
  Lanes CurrentLanes() const;
  bool NoneTrapped(const Lanes& lanes) const;

  int size_;
  std::uint32_t seed_;
  bool live_;
  std::vector<Sector> sectors_;  // index 0 unused
  long tick_ = 0;
  int players_ = 0;
};

}  // namespace twsim
