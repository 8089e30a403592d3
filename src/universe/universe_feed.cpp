/*
 * Turns the game's text stream into map updates. OnLine and OnPrompt drive a mode machine (play,
 * sector display, path, interrogation, commerce, fighter scan), and each mode parses its own line
 * kinds into map_ and marks changed sectors with Touch. Touched sectors collect in dirty_ and are
 * saved together by Flush: a second after the first change, at prompts no more than every 250 ms,
 * and on destruction. A failed save stops further saving and leaves a message for TakeMessage,
 * while the map in memory keeps updating.
 */
#include "universe/universe_feed.h"

#include <algorithm>

#include "macros/game_lines.h"
#include "universe/universe_store.h"

namespace corvane {
namespace {
constexpr std::int64_t kBatchMs = 1000;
constexpr std::int64_t kPromptFlushGapMs = 250;
// A plotted path is never longer than the game's longest plot.
constexpr std::size_t kMaxPathSectors = 200;

// Case is folded for ASCII letters only; other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
}  // namespace

UniverseFeed::UniverseFeed(UniverseMap& map, UniverseStore* store)
    : map_(map), store_(store), isDirty_(static_cast<std::size_t>(map.sectors) + 1, false) {}

UniverseFeed::~UniverseFeed() { Flush(); }

void UniverseFeed::Touch(int sector) {
  if (!map_.Valid(sector)) return;
  // The batch clock starts at the first touch after a flush. isDirty_ keeps each sector out of
  // dirty_ more than once.
  if (firstPendingMs_ < 0) firstPendingMs_ = nowMs_;
  if (isDirty_[static_cast<std::size_t>(sector)]) return;
  isDirty_[static_cast<std::size_t>(sector)] = true;
  dirty_.push_back(sector);
}

void UniverseFeed::Stop(const std::string& why) {
  stopped_ = true;
  message_ = "Universe database: " + why + "; no more is recorded (the game goes on).";
}

std::string UniverseFeed::TakeMessage() {
  std::string m;
  m.swap(message_);
  return m;
}

void UniverseFeed::Flush() {
  if (dirty_.empty()) return;
  // Without a store, with a read-only one, or after Stop, the marks are still cleared, so those
  // changes live only in memory.
  if (store_ && !store_->ReadOnly() && !stopped_) {
    std::string why;
    // Stop sets stopped_, so no later flush tries to save.
    if (!store_->Save(map_, dirty_, why)) Stop(why);
  }
  for (int s : dirty_) isDirty_[static_cast<std::size_t>(s)] = false;
  dirty_.clear();
  firstPendingMs_ = -1;
  lastFlushMs_ = nowMs_;
}

void UniverseFeed::Tick(std::int64_t nowMs) {
  nowMs_ = nowMs;
  // For example, a first touch at 10000 ms waits at a tick at 10999 and flushes at 11000.
  if (firstPendingMs_ >= 0 && nowMs - firstPendingMs_ >= kBatchMs) Flush();
}

void UniverseFeed::OnPrompt(std::string_view partial, std::int64_t nowMs) {
  nowMs_ = nowMs;
  if (!MayBeSectorPrompt(partial)) return;
  const GameLine g = ClassifyGameLine(partial, false);
  if (!IsPrompt(g.kind)) return;
  // display_ facts gathered before a prompt cut the display short are never applied, since only
  // the warps line applies them.
  if (inDisplay_) inDisplay_ = false;  // a display cut short is not half-believed
  // A prompt ends the path listing, so the path is judged now.
  if (mode_ == Mode::Path) EndPath();
  switch (g.kind) {
    case GameLineKind::CommandPrompt:
    case GameLineKind::ComputerPrompt:
      mode_ = Mode::Play;
      if (map_.Valid(g.number)) current_ = g.number;
      break;
    case GameLineKind::InterrogationPrompt:
      mode_ = Mode::Interrogation;
      break;
    default:
      // Interrogation outlasts other prompts; every other mode returns to play.
      if (mode_ != Mode::Interrogation) mode_ = Mode::Play;
      break;
  }
  // A prompt writes what waits, though not more often than a few times a
  // second: a player moving fast meets many.
  if (lastFlushMs_ < 0 || nowMs - lastFlushMs_ >= kPromptFlushGapMs) Flush();
}

void UniverseFeed::OnLine(std::string_view text, std::int64_t nowMs) {
  nowMs_ = nowMs;
  // Set when a transmission heading is seen, so the one line after it is never parsed.
  if (skipNext_) {
    skipNext_ = false;
    return;
  }
  // Outside plain play every line is parsed. In play, the cheap MayBeUniverseLine test filters
  // first, and overlong lines are never parsed but still tick the batch clock.
  const bool everyLine = mode_ != Mode::Play || inDisplay_;
  if (text.size() > kGameLineLimit || (!everyLine && !MayBeUniverseLine(text))) {
    Tick(nowMs);
    return;
  }
  const GameLine g = ClassifyUniverseLine(text);
  if (g.kind == GameLineKind::TransmissionHeading) {
    skipNext_ = true;
    return;
  }
  if (mode_ == Mode::Path) {
    // A path row ending in ">" continues on the next line, so a bare number row then also counts.
    // Words are added up to kMaxPathSectors.
    if (IsPathPart(g) || (pathOpen_ && g.kind == GameLineKind::NumberRow)) {
      for (std::string_view w : LineWords(text)) {
        if (w == ">") continue;
        if (path_.size() >= kMaxPathSectors) break;
        path_.push_back(PathSector(w));
      }
      pathOpen_ = !text.empty() && LineWords(text).back() == ">";
      Tick(nowMs);
      return;
    }
    // Any other line closes the path and is then handled as a normal line.
    EndPath();
  }
  if (mode_ == Mode::Interrogation) {
    if (g.kind == GameLineKind::InterrogationEnd) {
      mode_ = Mode::Play;
    } else {
      InterrogationLine(text);
    }
    Tick(nowMs);
    return;
  }
  switch (g.kind) {
    case GameLineKind::SectorHeading: {
      SectorHeadingFacts h;
      if (ReadSectorHeading(text, h) && map_.Valid(h.sector)) {
        inDisplay_ = true;
        display_ = Display{};
        display_.sector = h.sector;
        display_.facts.region = ClampName(h.region);
      } else {
        inDisplay_ = false;
      }
      break;
    }
    case GameLineKind::PathHeader: {
      const std::vector<std::string_view> words = LineWords(g.text);
      // "The shortest path (4 hops, 12 turns) from sector 1 to sector 500 is:"
      pathHops_ = g.number;
      // In the example heading, words 9 and 12 are "1" and "500".
      pathFrom_ = words.size() > 9 ? PathSector(words[9]) : 0;
      pathTo_ = words.size() > 12 ? PathSector(words[12]) : 0;
      path_.clear();
      pathOpen_ = false;
      mode_ = Mode::Path;
      inDisplay_ = false;
      break;
    }
    case GameLineKind::CommerceHeading:
      mode_ = Mode::Commerce;
      commercePort_.clear();
      ReadCommerceHeading(text, commercePort_);
      commerceRows_ = 0;
      commerceBuys_ = {};
      break;
    case GameLineKind::CommerceRow: {
      int product = 0, amount = 0, percent = 0;
      bool buys = false;
      if (mode_ != Mode::Commerce || !map_.Valid(current_) || !ReadCommerceRow(text, product, buys, amount, percent))
        break;
      SectorFacts& f = map_[current_];
      // The report is of the port here; one of another name is not.
      if (f.hasPort && !f.port.name.empty() && !SameName(f.port.name, ClampName(commercePort_))) break;
      if (!f.hasPort) {
        f.hasPort = true;
        f.port.name = ClampName(commercePort_);
      }
      f.port.amount[static_cast<std::size_t>(product)] = amount;
      f.port.percent[static_cast<std::size_t>(product)] = percent;
      f.port.reportSeen = Seconds();
      commerceBuys_[static_cast<std::size_t>(product)] = buys;
      // The class is set from the buy pattern when the kProductCount-th row arrives; a result of 0
      // or below leaves the class as it was.
      if (++commerceRows_ == kProductCount) {
        const int c = ClassForPattern(commerceBuys_);
        if (c > 0) f.port.portClass = c;
      }
      Touch(current_);
      break;
    }
    case GameLineKind::DensityRow: {
      DensityFacts d;
      if (!ReadDensityRow(text, d) || !map_.Valid(d.sector)) break;
      SectorFacts& f = map_[d.sector];
      f.density = d.density;
      if (d.navHaz >= 0 && d.navHaz <= 100) f.navHaz = d.navHaz;
      if (d.anomaly >= 0) f.anomaly = d.anomaly;
      Touch(d.sector);
      break;
    }
    case GameLineKind::FighterScanHeading:
      mode_ = Mode::FighterScan;
      inDisplay_ = false;
      break;
    default:
      if (inDisplay_) {
        SectorDisplayLine(text);
      } else if (mode_ == Mode::FighterScan) {
        int sector = 0, count = 0, type = -1;
        std::string owner;
        if (ReadFighterScanRow(text, sector, count, owner, type) && map_.Valid(sector)) {
          SectorFacts& f = map_[sector];
          f.fighters = count;
          f.fighterOwner = ClampName(owner);
          f.fighterType = static_cast<FighterType>(type);
          Touch(sector);
        }
      }
      break;
  }
  Tick(nowMs);
}

// Display lines fill display_.facts, not the map; only a complete warps line commits them through
// EndDisplay. display_.last records which field indented continuation lines belong to.
void UniverseFeed::SectorDisplayLine(std::string_view text) {
  const GameLine g = ClassifyUniverseLine(text);
  SectorFacts& f = display_.facts;
  using Last = Display::Last;
  switch (g.kind) {
    case GameLineKind::BeaconLine:
      f.beacon = ClampName(SectorLineValue(text));
      display_.last = Last::None;
      return;
    case GameLineKind::PortsLine: {
      PortsLineFacts p;
      if (!ReadPortsLine(text, p)) return;
      display_.portLine = true;
      f.hasPort = true;
      f.port.name = ClampName(p.name);
      f.port.portClass = p.portClass;
      f.port.destroyed = p.destroyed;
      display_.last = Last::Ports;
      return;
    }
    case GameLineKind::PlanetsLine: {
      char kind = '?';
      std::string name;
      if (ReadPlanetEntry(text, kind, name) && f.planets.size() < kMaxPlanetsPerSector)
        f.planets.push_back(PlanetFacts{kind, ClampName(name)});
      display_.last = Last::Planets;
      return;
    }
    case GameLineKind::TradersLine:
      f.traders = ClampName(SectorLineValue(text), kMaxOthersTextLength);
      display_.last = Last::Traders;
      return;
    case GameLineKind::ShipsLine:
      f.ships = ClampName(SectorLineValue(text), kMaxOthersTextLength);
      display_.last = Last::Ships;
      return;
    case GameLineKind::FightersLine: {
      int count = 0, type = -1;
      std::string owner;
      if (ReadFightersLine(text, count, owner, type)) {
        f.fighters = count;
        f.fighterOwner = ClampName(owner);
        f.fighterType = static_cast<FighterType>(type);
      }
      display_.last = Last::None;
      return;
    }
    case GameLineKind::NavHazLine: {
      int percent = 0;
      if (ReadNavHazLine(text, percent)) f.navHaz = percent;
      display_.last = Last::None;
      return;
    }
    case GameLineKind::MinesLine: {
      int count = 0, type = 1;
      if (ReadMinesLine(text, count, type)) (type == 2 ? f.limpetMines : f.armidMines) = count;
      display_.last = Last::None;
      return;
    }
    case GameLineKind::WarpsLine: {
      std::vector<int> warps;
      bool more = false;
      // A warps line that fails to read or continues elsewhere ends the display without applying
      // it.
      if (ReadWarpsLine(text, warps, kMaxWarpsPerSector, more) && !more) EndDisplay(warps);
      inDisplay_ = false;
      return;
    }
    default:
      break;
  }
  // The further lines of a field, indented.
  if (display_.last == Last::Planets) {
    char kind = '?';
    std::string name;
    if (ReadPlanetEntry(text, kind, name) && f.planets.size() < kMaxPlanetsPerSector)
      f.planets.push_back(PlanetFacts{kind, ClampName(name)});
  } else if (display_.last == Last::Traders || display_.last == Last::Ships) {
    std::string& into = display_.last == Last::Traders ? f.traders : f.ships;
    // Each continuation is appended after a space, and the whole field stays clamped to
    // kMaxOthersTextLength.
    into = ClampName(into + " " + std::string(text.substr(0, kMaxOthersTextLength)), kMaxOthersTextLength);
  }
}

void UniverseFeed::EndDisplay(const std::vector<int>& warps) {
  const int s = display_.sector;
  for (int w : warps)
    if (!map_.Valid(w) || w == s) return;  // a display naming sectors outside the universe is not believed
  SectorFacts& f = map_[s];
  SectorFacts& d = display_.facts;
  const std::int64_t now = Seconds();
  f.explored = true;
  f.seen = now;
  f.region = d.region;
  f.beacon = d.beacon;
  // A display names what is there; what it leaves out is not.
  f.navHaz = d.navHaz >= 0 ? d.navHaz : 0;
  f.fighters = d.fighters >= 0 ? d.fighters : 0;
  f.fighterOwner = d.fighterOwner;
  // Without a fighters line the type is unknown, even though the count is set to 0.
  f.fighterType = d.fighters >= 0 ? d.fighterType : FighterType::Unknown;
  f.armidMines = d.armidMines >= 0 ? d.armidMines : 0;
  f.limpetMines = d.limpetMines >= 0 ? d.limpetMines : 0;
  f.traders = d.traders;
  f.ships = d.ships;
  f.planets = d.planets;
  if (display_.portLine) {
    // A port of the same name keeps its stored trade figures; a new or renamed port starts from
    // empty facts.
    const bool samePort = f.hasPort && f.port.name == d.port.name;
    if (!samePort) f.port = PortFacts{};
    f.hasPort = true;
    f.port.name = d.port.name;
    // The class from a line that gave none keeps the known class.
    if (d.port.portClass != kNoPortClass) f.port.portClass = d.port.portClass;
    f.port.destroyed = d.port.destroyed;
    f.port.seen = now;
    // An intact class 9 port becomes the stardock. Class 0 ports with these three names fill
    // specialPorts slots 0, 1 and 2 in order.
    if (f.port.portClass == 9 && !d.port.destroyed) map_.stardock = s;
    if (f.port.portClass == 0) {
      const std::array<std::string_view, 3> names = {"Sol", "Alpha Centauri", "Rylos"};
      for (std::size_t i = 0; i < names.size(); ++i)
        if (SameName(f.port.name, names[i])) map_.specialPorts[i] = s;
    }
  } else {
    f.hasPort = false;
    f.port = PortFacts{};
  }
  // The display lists every warp out of the sector.
  f.warps.clear();
  for (int w : warps) AddWarp(map_, s, w, now);
  Touch(s);
}

void UniverseFeed::EndPath() {
  mode_ = Mode::Play;
  // Believed only whole: from the heading's start to its end, in as many
  // hops as it said, every sector in the universe.
  const bool whole = path_.size() >= 2 && path_.front() == pathFrom_ && path_.back() == pathTo_ &&
                     static_cast<int>(path_.size()) == pathHops_ + 1 &&
                     std::all_of(path_.begin(), path_.end(), [this](int s) { return map_.Valid(s); });
  // For example, a heading of 4 hops from 1 to 500 needs exactly 5 sectors, starting at 1 and
  // ending at 500.
  if (whole) {
    // Only sectors where AddWarp returns true are touched.
    for (std::size_t i = 0; i + 1 < path_.size(); ++i)
      if (AddWarp(map_, path_[i], path_[i + 1], Seconds())) Touch(path_[i]);
  }
  path_.clear();
  pathOpen_ = false;
}

void UniverseFeed::InterrogationLine(std::string_view text) {
  InterrogationPortFacts port;
  if (ReadInterrogationPortRow(text, port)) {
    if (!map_.Valid(port.sector)) return;
    // A negative class means the pattern matches no class, and the row is ignored.
    const std::array<bool, kProductCount> buys = {port.buys[0], port.buys[1], port.buys[2]};
    const int c = ClassForPattern(buys);
    if (c < 0) return;
    SectorFacts& f = map_[port.sector];
    // An existing port keeps its name; a new one starts from empty facts.
    if (!f.hasPort) f.port = PortFacts{};
    f.hasPort = true;
    f.port.portClass = c;
    f.port.destroyed = false;
    for (int p = 0; p < kProductCount; ++p) {
      f.port.amount[static_cast<std::size_t>(p)] = port.amount[p];
      f.port.percent[static_cast<std::size_t>(p)] = port.percent[p];
    }
    f.port.seen = f.port.reportSeen = Seconds();
    Touch(port.sector);
    return;
  }
  std::vector<int> numbers;
  // The first number is the sector and the rest are its warps, so at least one warp is needed. Any
  // invalid target or warp to the sector itself drops the row.
  if (!ReadInterrogationWarpRow(text, numbers, kMaxWarpsPerSector) || numbers.size() < 2) return;
  const int s = numbers.front();
  if (!map_.Valid(s)) return;
  for (std::size_t i = 1; i < numbers.size(); ++i)
    if (!map_.Valid(numbers[i]) || numbers[i] == s) return;
  SectorFacts& f = map_[s];
  f.explored = true;
  f.warps.clear();
  for (std::size_t i = 1; i < numbers.size(); ++i) AddWarp(map_, s, numbers[i], Seconds());
  Touch(s);
}

}  // namespace corvane
