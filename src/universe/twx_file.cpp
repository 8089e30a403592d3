/*
 * Converts a UniverseMap to and from the big-endian exchange layout. EncodeTwx fills a zeroed
 * buffer with header fields and one fixed-offset record per sector, then stores a check word that
 * makes the exclusive-or of all 4-byte groups zero. DecodeTwx checks the magic, version, sector
 * range, length and that exclusive-or before it reads records into a fresh map, so a rejected file
 * leaves the caller's map untouched. Values outside a field's range are clamped when written, and
 * implausible ones read back as -1, meaning unknown. MergeUniverse combines two maps sector by
 * sector: later sightings win, and the warps of both sides are added.
 */
#include "universe/twx_file.h"

#include <algorithm>

namespace corvane {
namespace {

constexpr std::int32_t kVersion = 1;
// Record byte 0 holds port classes 0 to 9 directly; these codes mark the cases that are not a
// class.
constexpr std::uint8_t kNoPort = 10;
constexpr std::uint8_t kNotExplored = 11;
constexpr std::uint8_t kDestroyed = 12;
constexpr std::uint8_t kUnderConstruction = 13;

// Writes the low 32 bits, most significant byte first: 258 becomes 00 00 01 02, and -1 becomes FF
// FF FF FF.
void Put32(std::uint8_t* at, std::int64_t value) {
  const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
  at[0] = static_cast<std::uint8_t>(v >> 24);
  at[1] = static_cast<std::uint8_t>(v >> 16);
  at[2] = static_cast<std::uint8_t>(v >> 8);
  at[3] = static_cast<std::uint8_t>(v);
}
void Put16(std::uint8_t* at, int value) {
  // Clamping stops a large count from wrapping: 40000 mines are written as 32767, not as a
  // negative number.
  const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value, -32768, 32767)));
  at[0] = static_cast<std::uint8_t>(v >> 8);
  at[1] = static_cast<std::uint8_t>(v);
}
void Put8(std::uint8_t* at, int value) {
  at[0] = static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(value, -128, 127)));
}
std::int32_t Get32(const std::uint8_t* at) {
  return static_cast<std::int32_t>((std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
                                   (std::uint32_t{at[2]} << 8) | std::uint32_t{at[3]});
}
// Sign extension makes FF FF read back as -1, the unknown marker.
int Get16(const std::uint8_t* at) { return static_cast<std::int16_t>((at[0] << 8) | at[1]); }
int Get8(const std::uint8_t* at) { return static_cast<std::int8_t>(at[0]); }

// Header (256) and record (96) sizes are both multiples of 4, so every byte of a well-formed file
// falls in some group.
std::uint32_t XorGroups(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t x = 0;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) x ^= static_cast<std::uint32_t>(Get32(&bytes[i]));
  return x;
}

std::uint8_t KindOf(const SectorFacts& f) {
  if (f.hasPort) {
    if (f.port.destroyed) return kDestroyed;
    if (f.port.portClass >= 0 && f.port.portClass <= 9) return static_cast<std::uint8_t>(f.port.portClass);
    return kNoPort;  // a port of unknown class: not one the format can name
  }
  // A sector without a port counts as no-port once explored or ever seen, and as not explored
  // otherwise.
  return f.explored || f.seen > 0 ? kNoPort : kNotExplored;
}

}  // namespace

std::vector<std::uint8_t> EncodeTwx(const UniverseMap& map, std::int64_t madeAt) {
  // Zero-filled, so unused header bytes and the check word slot start at 0. For example, 1000
  // sectors give 256 + 96000 = 96256 bytes.
  std::vector<std::uint8_t> out(kTwxHeaderSize + kTwxRecordSize * static_cast<std::size_t>(map.sectors), 0);
  std::uint8_t* h = out.data();
  h[0] = 'T', h[1] = 'W', h[2] = 'E', h[3] = 'X';
  Put32(h + 4, madeAt);
  Put32(h + 8, kVersion);
  Put32(h + 12, map.sectors);
  Put32(h + 16, map.stardock);
  for (int i = 0; i < 3; ++i) Put32(h + 20 + 4 * i, map.specialPorts[static_cast<std::size_t>(i)]);
  for (int s = 1; s <= map.sectors; ++s) {
    const SectorFacts& f = map[s];
    std::uint8_t* r = out.data() + kTwxHeaderSize + kTwxRecordSize * static_cast<std::size_t>(s - 1);
    r[0] = KindOf(f);
    Put8(r + 1, f.navHaz);
    Put32(r + 4, f.seen);
    Put32(r + 8, f.fighters);
    Put16(r + 12, -1);
    Put8(r + 14, static_cast<int>(f.fighterType));
    Put8(r + 15, f.anomaly);
    Put16(r + 16, f.armidMines);
    Put16(r + 18, -1);
    Put16(r + 20, f.limpetMines);
    Put16(r + 22, -1);
    // Trade figures are written only for classes that PortTrades accepts; portless sectors and
    // other classes get -1 for each product.
    const bool port = f.hasPort && PortTrades(f.port.portClass);
    for (int p = 0; p < kProductCount; ++p) {
      Put32(r + 24 + 4 * p, port ? f.port.amount[static_cast<std::size_t>(p)] : -1);
      Put8(r + 36 + p, port ? f.port.percent[static_cast<std::size_t>(p)] : -1);
    }
    const bool warpsKnown = f.explored || !f.warps.empty();
    // A count of -1 means the warps are unknown, and 0 means the sector is known to have none. At
    // most six targets fit, at offsets 40 to 63.
    Put8(r + 39, warpsKnown ? static_cast<int>(f.warps.size()) : -1);
    for (std::size_t i = 0; i < f.warps.size() && i < 6; ++i) Put32(r + 40 + 4 * i, f.warps[i].to);
    // Stores the later of the port's own sighting and its trade report; 0 when there is no port.
    Put32(r + 64, f.hasPort ? std::max(f.port.seen, f.port.reportSeen) : 0);
    Put32(r + 68, f.density);
  }
  // The check word slot is still zero here, so storing the exclusive-or of all other groups makes
  // the whole file's exclusive-or zero.
  Put32(h + 32, XorGroups(out));
  return out;
}

int TwxSectorCount(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < kTwxHeaderSize) return 0;
  // The magic is not checked here; any buffer at least a header long yields a count.
  return Get32(bytes.data() + 12);
}

bool DecodeTwx(const std::vector<std::uint8_t>& bytes, int expectSectors, UniverseMap& out, std::string& why) {
  if (bytes.size() < kTwxHeaderSize || bytes[0] != 'T' || bytes[1] != 'W' || bytes[2] != 'E' || bytes[3] != 'X')
    return why = "not an exchange file (no TWEX at its start)", false;
  const std::uint8_t* h = bytes.data();
  if (Get32(h + 8) != kVersion) return why = "version " + std::to_string(Get32(h + 8)) + ", not 1", false;
  const std::int32_t sectors = Get32(h + 12);
  // The count is range-checked before the length check multiplies by it.
  if (sectors < kUniverseMinSectors || sectors > kUniverseMaxSectors)
    return why = "a universe of " + std::to_string(sectors) + " sectors is not one this program plays", false;
  if (expectSectors > 0 && sectors != expectSectors)
    return why = "the file is of " + std::to_string(sectors) + " sectors, the universe of " +
                 std::to_string(expectSectors),
           false;
  if (bytes.size() != kTwxHeaderSize + kTwxRecordSize * static_cast<std::size_t>(sectors))
    return why = "the file's length is not that of " + std::to_string(sectors) + " sectors", false;
  // The check word is included, so an intact file gives exactly zero.
  if (XorGroups(bytes) != 0) return why = "the check word does not match (the file is damaged)", false;

  UniverseMap map(sectors);
  // A header sector outside 1 to sectors becomes -1, none.
  auto special = [sectors](std::int32_t s) { return s >= 1 && s <= sectors ? s : -1; };
  map.stardock = special(Get32(h + 16));
  for (int i = 0; i < 3; ++i) map.specialPorts[static_cast<std::size_t>(i)] = special(Get32(h + 20 + 4 * i));
  for (int s = 1; s <= sectors; ++s) {
    const std::uint8_t* r = h + kTwxHeaderSize + kTwxRecordSize * static_cast<std::size_t>(s - 1);
    SectorFacts& f = map[s];
    const std::uint8_t kind = r[0];
    // Every kind except kNotExplored is read as explored, including kNoPort, which encoding also
    // writes for sectors that were only seen.
    f.explored = kind != kNotExplored;
    const int navHaz = Get8(r + 1);
    f.navHaz = navHaz >= 0 && navHaz <= 100 ? navHaz : -1;
    f.seen = static_cast<std::uint32_t>(Get32(r + 4));
    f.fighters = std::max(-1, Get32(r + 8));
    const int type = Get8(r + 14);
    f.fighterType = type >= 0 && type <= 3 ? static_cast<FighterType>(type) : FighterType::Unknown;
    const int anomaly = Get8(r + 15);
    f.anomaly = anomaly == 0 || anomaly == 1 ? anomaly : -1;
    f.armidMines = std::max(-1, Get16(r + 16));
    f.limpetMines = std::max(-1, Get16(r + 20));
    // Classes 0 to 9 and destroyed ports (class -1) get port data; the other kinds leave the port
    // fields as the fresh map made them.
    if (kind <= 9 || kind == kDestroyed) {
      f.hasPort = true;
      f.port.portClass = kind <= 9 ? kind : -1;
      f.port.destroyed = kind == kDestroyed;
      for (int p = 0; p < kProductCount; ++p) {
        f.port.amount[static_cast<std::size_t>(p)] = std::max(-1, Get32(r + 24 + 4 * p));
        const int pct = Get8(r + 36 + p);
        f.port.percent[static_cast<std::size_t>(p)] = pct >= 0 && pct <= 100 ? pct : -1;
      }
      // The file keeps one time per port, so both the sighting and report times get it.
      f.port.seen = f.port.reportSeen = static_cast<std::uint32_t>(Get32(r + 64));
    }
    (void)kUnderConstruction;  // a port still being built trades nothing yet
    const int count = Get8(r + 39);
    // A count of -1 skips the loop. Larger counts read at most kMaxWarpsPerSector slots, and each
    // warp gets the sector's seen time.
    for (int i = 0; i < count && i < kMaxWarpsPerSector; ++i) {
      const std::int32_t to = Get32(r + 40 + 4 * i);
      // Zero marks an empty slot. A target outside the universe rejects the whole file.
      if (to != 0 && !AddWarp(map, s, to, f.seen))
        return why = "sector " + std::to_string(s) + " has a warp to " + std::to_string(to) +
                     ", outside the universe",
               false;
    }
    f.density = std::max(-1, Get32(r + 68));
  }
  // out is replaced only after every record has been read.
  out = std::move(map);
  return true;
}

void MergeUniverse(UniverseMap& into, const UniverseMap& from) {
  // Only sectors that both maps hold are merged; extra sectors in either map are left alone.
  const int n = std::min(into.sectors, from.sectors);
  if (into.stardock < 0) into.stardock = from.stardock;
  for (std::size_t i = 0; i < 3; ++i)
    if (into.specialPorts[i] < 0) into.specialPorts[i] = from.specialPorts[i];
  for (int s = 1; s <= n; ++s) {
    SectorFacts& a = into[s];
    const SectorFacts& b = from[s];
    // The warps are kept aside before the record can be overwritten, so the union below starts
    // from into's own warps.
    std::vector<Warp> warps = a.warps;
    // from wins when it saw the sector later, or when into never saw it and from explored it. For
    // example, a.seen 100 and b.seen 200 means b is copied.
    if (b.seen > a.seen || (!a.explored && b.explored && a.seen == 0)) {
      std::vector<PlanetFacts> planets = a.planets;
      std::string region = a.region, beacon = a.beacon;
      const PortFacts port = a.port;
      const bool hadPort = a.hasPort;
      a = b;
      // What the other side cannot tell is kept.
      if (a.region.empty()) a.region = region;
      if (a.beacon.empty()) a.beacon = beacon;
      if (a.planets.empty()) a.planets = planets;
      if (a.hasPort && hadPort && a.port.name.empty()) a.port.name = port.name;
      a.warps = warps;
    } else if (b.hasPort && (!a.hasPort || std::max(b.port.seen, b.port.reportSeen) > std::max(a.port.seen, a.port.reportSeen))) {
      // Otherwise only the port is taken: when into has none, or when from's latest port time is
      // later. A known name is kept if from's port has none.
      const std::string name = a.port.name;
      a.hasPort = true;
      a.port = b.port;
      if (a.port.name.empty()) a.port.name = name;
    }
    // Density is filled in only when into does not know it.
    if (a.density < 0) a.density = b.density;
    for (const Warp& w : b.warps) AddWarp(into, s, w.to, w.seen);
  }
}

}  // namespace corvane
