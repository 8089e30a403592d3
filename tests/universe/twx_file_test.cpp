// The exchange file both ways: what this program writes reads back equal,
// a file made by an independent writer (following the published layout
// byte by byte, below) is read right, and a wrong size, version, length or
// check word is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "universe/twx_file.h"

namespace corvane::testing {
namespace {

// An independent writer of the layout: big-endian fields at their offsets.
struct RawTwx {
  // The whole file image is a 256-byte header followed by one 96-byte record per sector, so its
  // size is always a multiple of four. Seal relies on that when it steps through four bytes at a
  // time.
  std::vector<std::uint8_t> bytes;
  // The header holds "TWEX" at 0, a timestamp at 4, version 1 at 8 and the sector count at 12.
  // After those come -1 at 16 (read back as the stardock), 1 at 20, and -1 at 24 and 28. The check
  // word at 32 stays zero until Seal.
  explicit RawTwx(int sectors) : bytes(256 + 96 * static_cast<std::size_t>(sectors), 0) {
    bytes[0] = 'T', bytes[1] = 'W', bytes[2] = 'E', bytes[3] = 'X';
    Put(4, 4, 1'700'000'000);
    Put(8, 4, 1);
    Put(12, 4, sectors);
    Put(16, 4, -1);
    Put(20, 4, 1);
    Put(24, 4, -1);
    Put(28, 4, -1);
    // Each record starts as unknown, with -1 in the fields the reader treats as unknown. That
    // includes a warp count of -1 at offset 39, which means warps are unknown rather than none.
    // The warp slots from offset 40 stay zero.
    for (int s = 1; s <= sectors; ++s) {
      const std::size_t r = Record(s);
      bytes[r] = 11;  // not explored
      Put(r + 1, 1, -1);
      Put(r + 8, 4, -1);
      Put(r + 12, 2, -1);
      Put(r + 14, 1, -1);
      Put(r + 15, 1, -1);
      for (std::size_t o : {16, 18, 20, 22}) Put(r + o, 2, -1);
      for (int p = 0; p < 3; ++p) Put(r + 24 + 4 * p, 4, -1), Put(r + 36 + p, 1, -1);
      Put(r + 39, 1, -1);
      Put(r + 68, 4, -1);
    }
  }
  // Sectors are numbered from 1, so sector s starts after s - 1 whole records.
  static std::size_t Record(int s) { return 256 + 96 * static_cast<std::size_t>(s - 1); }
  // Writes the low byte last and shifts right each step, giving big-endian order: Put(at, 2, 1200)
  // stores 0x04 0xB0. A negative value keeps its sign through the shift, so -1 fills every byte
  // with 0xFF.
  void Put(std::size_t at, int size, std::int64_t value) {
    for (int i = size - 1; i >= 0; --i, value >>= 8) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
  }
  // Sign-extends the first byte and appends the rest unsigned, so FF FF reads as -1 and 04 B0 as
  // 1200. A four-byte word with its top bit set therefore comes back negative.
  std::int64_t Get(std::size_t at, int size) const {
    std::int64_t v = static_cast<std::int8_t>(bytes[at]);
    for (int i = 1; i < size; ++i) v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
    return v;
  }
  // Zeroes the check word first so it does not count itself. Storing the XOR of all other words
  // then makes the XOR of the whole file zero. It must run after every edit.
  void Seal() {
    Put(32, 4, 0);
    std::uint32_t x = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
      x ^= (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) | (std::uint32_t{bytes[i + 2]} << 8) |
           bytes[i + 3];
    Put(32, 4, static_cast<std::int32_t>(x));
  }
};

// Sector 1 is at offset 256 and sector 500 at 256 + 96 * 499 = 48160. Records are numbered from 1.
TEST(TwxFile, AFileFromAnIndependentWriterIsRead) {
  RawTwx raw(1000);
  // Sector 1: Sol, class 0, warps 2 and 3, seen at 1,700,000,100.
  std::size_t r = RawTwx::Record(1);
  // Class byte 0 here is a port of class 0. Offset 1 holds the hazard percent, 4 the seen time and
  // 39 the warp count, with the warps at 40, 44 and onward, four bytes each.
  raw.bytes[r] = 0;
  raw.Put(r + 1, 1, 0);
  raw.Put(r + 4, 4, 1'700'000'100);
  raw.Put(r + 39, 1, 2);
  raw.Put(r + 40, 4, 2);
  raw.Put(r + 44, 4, 3);
  // Sector 500: class 4 (SSB) with amounts, 1,200 toll fighters, 15% hazard.
  r = RawTwx::Record(500);
  // The offsets used here are 8 fighters, 14 fighter type (1 reads as Toll), 15 anomaly, 16 Armid
  // mines, 24/28/32 the amounts, 36 to 38 their percents, 64 the report time and 68 density.
  raw.bytes[r] = 4;
  raw.Put(r + 1, 1, 15);
  raw.Put(r + 4, 4, 1'700'000'200);
  raw.Put(r + 8, 4, 1200);
  raw.Put(r + 14, 1, 1);
  raw.Put(r + 15, 1, 0);
  raw.Put(r + 16, 2, 7);
  raw.Put(r + 24, 4, 2330), raw.Put(r + 28, 4, 1800), raw.Put(r + 32, 4, 640);
  raw.Put(r + 36, 1, 100), raw.Put(r + 37, 1, 90), raw.Put(r + 38, 1, 41);
  raw.Put(r + 39, 1, 1);
  raw.Put(r + 40, 4, 501);
  raw.Put(r + 64, 4, 1'700'000'300);
  raw.Put(r + 68, 4, 100);
  // Sector 7: explored, no port, no warps known to lead anywhere.
  r = RawTwx::Record(7);
  // Class byte 10 marks explored without a port. 11 means unexplored, and the writing test shows
  // 12 for a destroyed port.
  raw.bytes[r] = 10;
  raw.Put(r + 39, 1, 0);
  raw.Seal();

  UniverseMap map;
  std::string why;
  // An expected size of 0 lets the file's own count stand. In the refusal test, 5000 is refused
  // against a 1000-sector file.
  ASSERT_TRUE(DecodeTwx(raw.bytes, 0, map, why)) << why;
  EXPECT_EQ(map.sectors, 1000);
  EXPECT_EQ(map.specialPorts[0], 1);
  EXPECT_EQ(map.stardock, -1);
  EXPECT_TRUE(map[1].hasPort);
  EXPECT_EQ(map[1].port.portClass, 0);
  EXPECT_EQ(map[1].seen, 1'700'000'100);
  ASSERT_EQ(map[1].warps.size(), 2u);
  EXPECT_EQ(map[1].warps[1].to, 3);
  const SectorFacts& s = map[500];
  EXPECT_EQ(s.port.portClass, 4);
  EXPECT_EQ(s.port.amount, (std::array<int, 3>{2330, 1800, 640}));
  EXPECT_EQ(s.port.percent, (std::array<int, 3>{100, 90, 41}));
  EXPECT_EQ(s.port.reportSeen, 1'700'000'300);
  EXPECT_EQ(s.fighters, 1200);
  EXPECT_EQ(s.fighterType, FighterType::Toll);
  EXPECT_EQ(s.navHaz, 15);
  EXPECT_EQ(s.anomaly, 0);
  EXPECT_EQ(s.armidMines, 7);
  // The limpet field at 18 kept the constructor's -1 and reads as -1.
  EXPECT_EQ(s.limpetMines, -1);
  EXPECT_EQ(s.density, 100);
  EXPECT_TRUE(map[7].explored);
  EXPECT_FALSE(map[7].hasPort);
  // Sector 8 was never edited, so its class byte of 11 reads as unexplored.
  EXPECT_FALSE(map[8].explored);
}

TEST(TwxFile, WhatIsWrittenFollowsTheLayoutAndReadsBackEqual) {
  UniverseMap map(2000);
  map.stardock = 1500;
  map[1500].explored = true;
  map[1500].seen = 1'700'000'000;
  map[1500].hasPort = true;
  map[1500].port.portClass = 9;
  map[20].explored = true;
  map[20].seen = 1'700'000'500;
  map[20].hasPort = true;
  map[20].port.portClass = 2;
  map[20].port.amount = {100, 200, 300};
  map[20].port.percent = {10, 20, 30};
  map[20].port.reportSeen = 1'700'000'600;
  map[20].fighters = 40;
  map[20].fighterType = FighterType::Offensive;
  map[20].density = 555;
  // Warps are kept in the order added, so the third one, 1999, lands at offset 40 + 4 * 2 = 48.
  for (int w : {21, 22, 1999}) AddWarp(map, 20, w, 1'700'000'500);
  map[30].explored = true;
  map[30].hasPort = true;
  map[30].port.destroyed = true;

  const std::vector<std::uint8_t> bytes = EncodeTwx(map, 1'700'001'000);
  // This one-sector RawTwx is used only for its Get; its bytes are replaced by the encoded file.
  RawTwx raw(1);
  raw.bytes = bytes;
  ASSERT_EQ(bytes.size(), 256u + 96u * 2000u);
  EXPECT_EQ(raw.Get(8, 4), 1);
  EXPECT_EQ(raw.Get(12, 4), 2000);
  EXPECT_EQ(raw.Get(16, 4), 1500);
  const std::size_t r = RawTwx::Record(20);
  EXPECT_EQ(bytes[r], 2);
  EXPECT_EQ(raw.Get(r + 39, 1), 3);
  EXPECT_EQ(raw.Get(r + 48, 4), 1999);
  // The writer fills an unused warp slot with zero.
  EXPECT_EQ(raw.Get(r + 52, 4), 0);
  EXPECT_EQ(raw.Get(r + 28, 4), 200);
  EXPECT_EQ(raw.Get(r + 38, 1), 30);
  EXPECT_EQ(raw.Get(r + 64, 4), 1'700'000'600);
  // Offensive is written as 2.
  EXPECT_EQ(raw.Get(r + 14, 1), 2);
  EXPECT_EQ(bytes[RawTwx::Record(30)], 12) << "a destroyed port";
  EXPECT_EQ(bytes[RawTwx::Record(31)], 11) << "never explored";
  EXPECT_EQ(raw.Get(RawTwx::Record(31) + 39, 1), -1) << "warps unknown";
  std::uint32_t x = 0;
  // Get sign-extends, so casting back to 32 bits restores the raw word before the XOR.
  for (std::size_t i = 0; i < bytes.size(); i += 4) x ^= static_cast<std::uint32_t>(raw.Get(i, 4));
  EXPECT_EQ(x, 0u) << "every group xors to zero";

  UniverseMap back;
  std::string why;
  ASSERT_TRUE(DecodeTwx(bytes, 2000, back, why)) << why;
  // Decoding and then encoding again with the same timestamp gives identical bytes.
  EXPECT_EQ(EncodeTwx(back, 1'700'001'000), bytes) << "read back, the same file again";
}

// spoil alters a freshly sealed 1000-sector file. expect is the size passed to DecodeTwx, and
// reason is a substring the refusal text must contain.
struct Refusal {
  const char* name;
  void (*spoil)(RawTwx&);
  int expect;
  const char* reason;
};

TEST(TwxFile, WrongFilesAreRefusedWithTheirReason) {
  const Refusal cases[] = {
      {"another universe's size", [](RawTwx&) {}, 5000, "sectors"},
      {"version 2", [](RawTwx& r) { r.Put(8, 4, 2); r.Seal(); }, 0, "version"},
      {"a byte short", [](RawTwx& r) { r.bytes.pop_back(); }, 0, "length"},
      {"a record cut off", [](RawTwx& r) { r.bytes.resize(r.bytes.size() - 96); }, 0, "length"},
      {"a bit flipped", [](RawTwx& r) { r.bytes[300] ^= 4; }, 0, "check word"},
      {"not TWEX", [](RawTwx& r) { r.bytes[0] = 'X'; }, 0, "TWEX"},
      {"a warp outside", [](RawTwx& r) { r.Put(RawTwx::Record(3) + 39, 1, 1); r.Put(RawTwx::Record(3) + 40, 4, 99999); r.Seal(); }, 0, "outside"},
      {"a size no game has", [](RawTwx& r) { r.Put(12, 4, 999999); r.Seal(); }, 0, "sectors"},
  };
  // Spoilers that edit a field reseal the file, so only the intended rule fails. Cutting 96 bytes
  // keeps whole words and records but still disagrees with the header count.
  for (const Refusal& c : cases) {
    RawTwx raw(1000);
    raw.Seal();
    c.spoil(raw);
    UniverseMap map;
    std::string why;
    EXPECT_FALSE(DecodeTwx(raw.bytes, c.expect, map, why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

// In sector 5, theirs was seen at 20 and mine at 10, so their fighters win while warps 6 and 7 are
// both kept. In sector 8, mine at 50 beats theirs at 40.
TEST(TwxFile, MergingTakesTheUnionOfWarpsAndTheNewerOfEverythingElse) {
  UniverseMap mine(1000), theirs(1000);
  AddWarp(mine, 5, 6, 10);
  mine[5].seen = 10;
  mine[5].region = "Kappa";
  mine[5].fighters = 3;
  AddWarp(theirs, 5, 7, 20);
  theirs[5].seen = 20;
  theirs[5].fighters = 9;
  theirs[5].explored = true;
  mine[8].seen = 50;
  mine[8].fighters = 1;
  theirs[8].seen = 40;
  theirs[8].fighters = 2;
  MergeUniverse(mine, theirs);
  ASSERT_EQ(mine[5].warps.size(), 2u);
  EXPECT_EQ(mine[5].fighters, 9) << "theirs was newer";
  EXPECT_EQ(mine[5].region, "Kappa") << "what the file cannot say stays";
  EXPECT_EQ(mine[8].fighters, 1) << "mine was newer";
}


}  // namespace
}  // namespace corvane::testing
