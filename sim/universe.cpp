#include "sim/universe.h"

#include <algorithm>
#include <deque>
#include <map>

#include "sim/game_clock.h"
#include "sim/rng.h"

namespace twsim {

namespace {

constexpr std::string_view kProductNames[kProducts] = {"Fuel Ore", "Organics", "Equipment"};

constexpr std::string_view kClassPatterns[9] = {"", "BBS", "BSB", "SBB", "SSB", "SBS", "BSS", "SSS", "BBB"};

// Relative weights of port classes 1 to 8 among ordinary ports.
constexpr int kClassWeights[9] = {0, 14, 14, 14, 10, 10, 10, 5, 5};

constexpr std::string_view kStarNames[] = {
    "Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta",
    "Iota", "Kappa", "Lambda", "Mu", "Nu", "Xi", "Omicron", "Pi",
    "Rho", "Sigma", "Tau", "Upsilon", "Phi", "Chi", "Psi", "Omega"};
constexpr std::string_view kConstellations[] = {
    "Arcturi", "Draconis", "Centauri", "Cygni", "Lyrae", "Orionis", "Tauri", "Aquilae",
    "Ceti", "Eridani", "Pegasi", "Persei", "Leonis", "Bootis", "Scorpii", "Virginis",
    "Hydrae", "Carinae", "Crucis", "Aurigae", "Andromedae", "Geminorum", "Sagittarii", "Librae",
    "Velorum", "Pavonis", "Indi", "Tucanae", "Serpentis", "Columbae", "Fornacis", "Lupi"};
constexpr std::string_view kNumerals[] = {"", " II", " III", " IV", " V", " VI", " VII", " VIII"};

constexpr std::string_view kPlanetNames[] = {
    "Verdant Reach", "Cinder", "Hollow Deep", "Aster Vale", "Brightwater", "Kestrel",
    "Ironmoor", "Solace", "Tamsin", "Obsidian Rest", "Greywind", "Larkspur",
    "New Hope", "Farhaven", "Duskfall", "Meridian"};
constexpr char kPlanetKinds[] = "MLKOHUC";

constexpr std::string_view kRivals[] = {"Captain Rusk", "Mara Quillon", "Dex Harrow", "Iona Vasquez",
                                        "Torvald Penn"};

// FedSpace is laid out by hand, as every game of this kind has it: sector 1
// reaches 2 to 7, the others ring around it. Sectors 3 to 10 each get one
// more warp out into the universe.
constexpr int kFedWarps[kFedSectors + 1][6] = {
    {},
    {2, 3, 4, 5, 6, 7},
    {1, 3, 7, 8, 9, 10},
    {1, 2, 4},
    {1, 3, 5},
    {1, 4, 6},
    {1, 5, 7},
    {1, 2, 6, 8},
    {2, 7, 9},
    {2, 8, 10},
    {2, 9},
};

// Regeneration: a port refills this many thousandths of its maximum per tick.
constexpr long kRefillPerMille = 3;

}  // namespace

std::string_view ProductName(int product) {
  return product >= 0 && product < kProducts ? kProductNames[product] : std::string_view{};
}

std::string_view ClassPattern(int portClass) {
  return portClass >= 0 && portClass <= 8 ? kClassPatterns[portClass] : std::string_view{};
}

Universe::Universe(UniverseOptions options)
    : size_(std::clamp(options.sectors, kMinSectors, kMaxSectors)), seed_(options.seed), live_(options.live) {
  sectors_.resize(static_cast<std::size_t>(size_) + 1);
  Rng rng(0x7457'0000'0000'0000ull ^ seed_);
  BuildWarps(rng);
  PlacePorts(rng);
  PlaceHazards(rng);
  if (live_) {
    // Its own draws, after all the calm ones: a live universe keeps the
    // calm one's ports and hazards.
    Rng liveRng(0x4C49'5645'0000'0000ull ^ seed_);
    MakeLive(liveRng);
  }
  ScatterDebris();
}

// Draws of its own, so that every other part of a universe stays as it was.
void Universe::ScatterDebris() {
  constexpr int kDebrisPerMille = 15;
  Rng rng(0xDEB2'0000'0000'0000ull ^ seed_);
  for (int s = kFedSectors + 1; s <= size_; ++s) {
    if (rng.Chance(kDebrisPerMille) && !At(s).port) At(s).debris = true;
  }
}

bool Universe::Adjacent(int from, int to) const {
  if (!Valid(from)) return false;
  const auto& w = At(from).warps;
  return std::find(w.begin(), w.end(), to) != w.end();
}

void Universe::Link(int a, int b, bool twoWay) {
  auto add = [this](int from, int to) {
    auto& w = At(from).warps;
    if (std::find(w.begin(), w.end(), to) == w.end()) w.push_back(to);
  };
  add(a, b);
  if (twoWay) add(b, a);
}

void Universe::BuildWarps(Rng& rng) {
  for (int s = 1; s <= kFedSectors; ++s) {
    At(s).fedSpace = true;
    for (int w : kFedWarps[s]) {
      if (w != 0) Link(s, w, false);
    }
  }

  std::vector<int> order;
  for (int s = kFedSectors + 1; s <= size_; ++s) order.push_back(s);
  for (std::size_t i = order.size(); i > 1; --i) {
    std::swap(order[i - 1], order[rng.Below(static_cast<std::uint32_t>(i))]);
  }
  auto degree = [this](int s) { return static_cast<int>(At(s).warps.size()); };

  // A spanning tree keeps everything reachable both ways. Half the time a
  // sector hangs off one of the few placed just before it, which strings
  // sectors into lanes and keeps some of them far apart.
  for (std::size_t i = 1; i < order.size(); ++i) {
    int parent = 0;
    for (int attempt = 0; attempt < 20 && parent == 0; ++attempt) {
      std::size_t j = rng.Chance(500) ? i - 1 - rng.Below(static_cast<std::uint32_t>(std::min<std::size_t>(i, 8)))
                                      : rng.Below(static_cast<std::uint32_t>(i));
      if (degree(order[j]) < 4) parent = order[j];
    }
    for (std::size_t j = i; parent == 0 && j-- > 0;) {
      if (degree(order[j]) < kMaxWarps - 1) parent = order[j];
    }
    Link(order[i], parent, true);
  }

  // FedSpace opens into the universe through sectors 3 to 10.
  for (int s = 3; s <= kFedSectors; ++s) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
      int t = rng.Between(kFedSectors + 1, size_);
      if (degree(t) < kMaxWarps && !Adjacent(t, s)) {
        bool taken = false;
        for (int f = 3; f < s; ++f) taken = taken || Adjacent(f, t);
        if (!taken) {
          Link(s, t, true);
          break;
        }
      }
    }
  }

  // Extra lanes make loops; about one in eight runs one way only.
  const int extras = (size_ - kFedSectors) * 45 / 100;
  int made = 0;
  for (int attempt = 0; made < extras && attempt < extras * 20; ++attempt) {
    // Of two random sectors the less connected one takes the lane, which
    // leaves few dead ends.
    auto pick = [&]() {
      int x = rng.Between(kFedSectors + 1, size_);
      int y = rng.Between(kFedSectors + 1, size_);
      return degree(y) < degree(x) ? y : x;
    };
    int a = pick();
    int b = pick();
    bool oneWay = rng.Chance(125);
    if (a == b || Adjacent(a, b) || Adjacent(b, a) || degree(a) >= kMaxWarps) continue;
    if (!oneWay && degree(b) >= kMaxWarps) continue;
    Link(a, b, !oneWay);
    ++made;
  }

  for (int s = 1; s <= size_; ++s) std::sort(At(s).warps.begin(), At(s).warps.end());
}

bool Universe::Reaches(int from, int to) const { return !ShortestPath(from, to).empty(); }

Universe::Lanes Universe::CurrentLanes() const {
  Lanes lanes;
  lanes.out.resize(static_cast<std::size_t>(size_) + 1);
  lanes.in.resize(static_cast<std::size_t>(size_) + 1);
  for (int s = 1; s <= size_; ++s) {
    lanes.out[static_cast<std::size_t>(s)] = At(s).warps;
    for (int w : At(s).warps) lanes.in[static_cast<std::size_t>(w)].push_back(s);
  }
  return lanes;
}

bool Universe::NoneTrapped(const Lanes& lanes) const {
  // Everything a ship can get to from sector 1 must lead back to it.
  auto reach = [this](const std::vector<std::vector<int>>& next) {
    std::vector<char> seen(static_cast<std::size_t>(size_) + 1, 0);
    std::vector<int> queue{1};
    seen[1] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      for (int w : next[static_cast<std::size_t>(queue[head])]) {
        if (seen[static_cast<std::size_t>(w)]) continue;
        seen[static_cast<std::size_t>(w)] = 1;
        queue.push_back(w);
      }
    }
    return seen;
  };
  const std::vector<char> ahead = reach(lanes.out);
  const std::vector<char> home = reach(lanes.in);
  for (int s = 1; s <= size_; ++s) {
    if (ahead[static_cast<std::size_t>(s)] && !home[static_cast<std::size_t>(s)]) return false;
  }
  return true;
}

void Universe::MakeLive(Rng& rng) {
  auto ordinary = [this](int s) { return s > kFedSectors && !(At(s).port && At(s).port->portClass == 0); };
  auto drop = [this](int from, int to) {
    auto& w = At(from).warps;
    w.erase(std::find(w.begin(), w.end(), to));
  };

  // About one lane in thirty loses its way back, where the far end can
  // still get home another way (no ship is ever trapped).
  for (int a = kFedSectors + 1; a <= size_; ++a) {
    const std::vector<int> lanes = At(a).warps;
    for (int b : lanes) {
      if (b < a || !ordinary(b) || !Adjacent(b, a) || At(b).warps.size() < 2) continue;
      if (!rng.Chance(35)) continue;
      drop(b, a);
      if (!Reaches(b, a)) Link(b, a, false);
      std::sort(At(b).warps.begin(), At(b).warps.end());
    }
  }

  // A few sectors without ports are cut off: every warp into them is gone,
  // though their own warps lead out. A sector that would be left with no
  // warp at all keeps its lane, and no cut may leave a ship trapped.
  // The lanes are kept at hand, both ways, in a compact form: looking them
  // up afresh for every attempt makes a large universe slow to build.
  const int wanted = std::max(2, size_ / 60);
  Lanes lanes = CurrentLanes();
  std::vector<std::vector<int>>& incoming = lanes.in;
  auto dropLane = [&](int t, int to) {
    auto& w = lanes.out[static_cast<std::size_t>(t)];
    w.erase(std::find(w.begin(), w.end(), to));
  };
  int cut = 0;
  for (int attempt = 0; cut < wanted && attempt < wanted * 20; ++attempt) {
    const int s = rng.Between(kFedSectors + 1, size_);
    if (!ordinary(s) || At(s).port) continue;
    const std::vector<int> into = incoming[static_cast<std::size_t>(s)];
    bool keeps = true;
    for (int t : into) keeps = keeps && At(t).warps.size() >= 2 && ordinary(t);
    if (into.empty() || !keeps) continue;
    for (int t : into) {
      drop(t, s);
      dropLane(t, s);
    }
    incoming[static_cast<std::size_t>(s)].clear();
    if (!NoneTrapped(lanes)) {
      for (int t : into) {
        Link(t, s, false);
        std::sort(At(t).warps.begin(), At(t).warps.end());
        lanes.out[static_cast<std::size_t>(t)] = At(t).warps;
      }
      incoming[static_cast<std::size_t>(s)] = into;
      continue;
    }
    ++cut;
  }
}

void Universe::PlacePorts(Rng& rng) {
  std::map<std::string, int> used;
  auto uniqueName = [&used](std::string base) {
    int n = used[base]++;
    if (n == 0) return base;
    return base + std::string(kNumerals[n % std::size(kNumerals)]);
  };
  // One draw per statement: the order of draws inside one expression is
  // up to the compiler, and the universe must not depend on it. (The
  // constellation is drawn first, which keeps the names the universes had.)
  auto randomName = [&rng]() {
    const std::string_view constellation = kConstellations[rng.Below(std::size(kConstellations))];
    const std::string_view star = kStarNames[rng.Below(std::size(kStarNames))];
    return std::string(star) + " " + std::string(constellation);
  };

  int weightSum = 0;
  for (int w : kClassWeights) weightSum += w;

  for (int s = kFedSectors + 1; s <= size_; ++s) {
    if (!rng.Chance(420)) continue;
    int pick = static_cast<int>(rng.Below(static_cast<std::uint32_t>(weightSum)));
    int portClass = 1;
    while (pick >= kClassWeights[portClass]) pick -= kClassWeights[portClass++];
    Port port;
    port.portClass = portClass;
    port.name = uniqueName(randomName());
    std::string_view pattern = ClassPattern(portClass);
    for (int p = 0; p < kProducts; ++p) {
      Goods& g = port.goods[static_cast<std::size_t>(p)];
      g.buys = pattern[static_cast<std::size_t>(p)] == 'B';
      g.maximum = rng.Between(100, 350) * 10;
      g.amount = g.maximum * rng.Between(40, 100) / 100;
      g.markupPerMille = rng.Between(20, 60);
      g.concessionPerMille = rng.Between(430, 470);
      int temper = rng.Between(1, 10);
      g.patience = temper <= 2 ? 1 : temper <= 7 ? 2 : 3;
    }
    port.vault = rng.Between(50, 300) * 100;
    At(s).port = std::move(port);
  }

  // The special ports: Sol at home, two more out in the universe.
  auto special = [this](int sector, std::string name) {
    Port port;
    port.name = std::move(name);
    port.portClass = 0;
    At(sector).port = std::move(port);
  };
  special(1, "Sol");
  special(rng.Between(kFedSectors + 1, size_), "Alpha Centauri");
  for (int attempt = 0; attempt < 100; ++attempt) {
    int s = rng.Between(kFedSectors + 1, size_);
    if (!At(s).port || At(s).port->portClass != 0) {
      special(s, "Rylos");
      break;
    }
  }
}

void Universe::PlaceHazards(Rng& rng) {
  At(1).planets.push_back({'M', "Terra"});
  for (int s = kFedSectors + 1; s <= size_; ++s) {
    Sector& sector = At(s);
    if (rng.Chance(50)) {
      int count = rng.Chance(200) ? 2 : 1;
      for (int i = 0; i < count; ++i) {
        const char kind = kPlanetKinds[rng.Below(7)];
        const std::string_view name = kPlanetNames[rng.Below(std::size(kPlanetNames))];
        sector.planets.push_back({kind, std::string(name)});
      }
    }
    bool special = sector.port && sector.port->portClass == 0;
    if (!special && rng.Chance(20)) {
      sector.fighters = rng.Between(10, 100) * 50;
      sector.fighterOwner = std::string(kRivals[rng.Below(std::size(kRivals))]);
    }
    if (rng.Chance(30)) {
      sector.mines = rng.Between(5, 40);
      sector.mineOwner = std::string(kRivals[rng.Below(std::size(kRivals))]);
    }
  }
}

std::vector<int> Universe::ShortestPath(int from, int to, const std::vector<bool>* avoid) const {
  if (!Valid(from) || !Valid(to)) return {};
  if (from == to) return {from};
  auto avoided = [avoid](int s) {
    return avoid != nullptr && static_cast<std::size_t>(s) < avoid->size() && (*avoid)[static_cast<std::size_t>(s)];
  };
  std::vector<int> previous(static_cast<std::size_t>(size_) + 1, 0);
  std::deque<int> queue{from};
  previous[static_cast<std::size_t>(from)] = from;
  while (!queue.empty()) {
    int s = queue.front();
    queue.pop_front();
    for (int w : At(s).warps) {
      if (previous[static_cast<std::size_t>(w)] != 0) continue;
      if (w != to && avoided(w)) continue;
      previous[static_cast<std::size_t>(w)] = s;
      if (w == to) {
        std::vector<int> path{to};
        for (int at = to; at != from;) {
          at = previous[static_cast<std::size_t>(at)];
          path.push_back(at);
        }
        std::reverse(path.begin(), path.end());
        return path;
      }
      queue.push_back(w);
    }
  }
  return {};
}

std::vector<int> Universe::PortSectors(int portClass) const {
  std::vector<int> out;
  for (int s = 1; s <= size_; ++s) {
    if (At(s).port && At(s).port->portClass == portClass) out.push_back(s);
  }
  return out;
}

std::vector<std::pair<int, int>> Universe::TradePairs() const {
  std::vector<std::pair<int, int>> out;
  for (int a = 1; a <= size_; ++a) {
    const auto& pa = At(a).port;
    if (!pa || !pa->Trades()) continue;
    for (int b : At(a).warps) {
      const auto& pb = At(b).port;
      if (b <= a || !pb || !pb->Trades() || !Adjacent(b, a)) continue;
      int carried = 0;
      for (std::size_t p = 0; p < kProducts; ++p) {
        if (pa->goods[p].buys != pb->goods[p].buys) ++carried;
      }
      if (carried >= 2) out.emplace_back(a, b);
    }
  }
  return out;
}

void Universe::SpendTurns(int turns) {
  if (turns > 0) tick_ += turns;
}

std::string Universe::ClockText() const { return FormatGameTime(GameSeconds(tick_)); }

int Universe::DaysSince(long tick) const {
  return static_cast<int>((GameSeconds(tick_) - GameSeconds(tick)) / 86400);
}

void Universe::Refresh(Port& port) const {
  long elapsed = tick_ - port.refreshTick;
  if (elapsed <= 0) return;
  // Maxima are at least 1,000 units, so every tick refills whole units and
  // nothing is lost by starting the count again now.
  for (Goods& g : port.goods) {
    long add = elapsed * g.maximum * kRefillPerMille / 1000;
    g.amount = static_cast<int>(std::min<long>(g.maximum, g.amount + add));
  }
  port.refreshTick = tick_;
}

}  // namespace twsim
