// The command-line words on a universe database: no terminal, one line
// said, exit status 0 only on success, and a refused import writing
// nothing at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "universe/twx_file.h"
#include "universe/universe_store.h"
#include "universe/universe_words.h"

namespace corvane::testing {
namespace {

// Takes the words by value. RunUniverseCommand puts its one line into `said` and returns the exit
// status.
int Words(std::vector<std::string> words, std::string& said) {
  return RunUniverseCommand(words, said);
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

UniverseMap Load(const std::string& path) {
  // Size 0 and false, as in the store tests, to read back a database that already exists.
  UniverseStore::Opened opened = UniverseStore::Open(path, 0, false);
  EXPECT_TRUE(opened.store) << opened.why;
  UniverseMap map;
  std::string why;
  if (opened.store) EXPECT_TRUE(opened.store->Load(map, why)) << why;
  return map;
}

// A known universe: a ring of warps with ports, saved in `path`.
void MakeUniverse(const std::string& path, int size) {
  UniverseStore::Opened opened = UniverseStore::Open(path, size);
  ASSERT_TRUE(opened.store) << opened.why;
  UniverseMap map(size);
  for (int s = 1; s <= size; ++s) {
    map[s].explored = true;
    map[s].seen = 1'700'000'000 + s;
    AddWarp(map, s, s % size + 1, map[s].seen);
    AddWarp(map, s % size + 1, s, map[s].seen);
    if (s % 3 == 0) {
      map[s].hasPort = true;
      map[s].port.portClass = 1 + s % 8;
      map[s].port.amount = {s, s + 1, s + 2};
      map[s].port.percent = {s % 101, 50, 100};
      map[s].port.seen = map[s].port.reportSeen = map[s].seen;
    }
  }
  std::string why;
  ASSERT_TRUE(opened.store->SaveAll(map, why)) << why;
}

TEST(UniverseWords, TheWordsAreKnownWhereverTheUniverseIsNamed) {
  using W = std::vector<std::string>;
  // The verb and `--universe` may come in either order. "telnet" is not a universe verb, and
  // "--universe export-twx" leaves no file named.
  EXPECT_TRUE(IsUniverseCommand(W{"--universe", "a.db", "export-twx", "o.twx"}));
  EXPECT_TRUE(IsUniverseCommand(W{"export-twx", "o.twx", "--universe", "a.db"}));
  EXPECT_TRUE(IsUniverseCommand(W{"import-twx", "--universe", "a.db", "i.twx"}));
  EXPECT_FALSE(IsUniverseCommand(W{"--universe", "a.db", "telnet", "host"}));
  EXPECT_FALSE(IsUniverseCommand(W{"--universe", "export-twx"}));
  // The file is found after `--universe` even when the verb is not a universe one.
  EXPECT_EQ(UniverseFileWord(W{"telnet", "h", "--universe", "g.db"}), "g.db");
  std::string said;
  // With no `--universe`, the command fails and its line names the missing option.
  EXPECT_NE(Words({"export-twx", "o.twx"}, said), 0);
  EXPECT_NE(said.find("--universe"), std::string::npos) << said;
}

TEST(UniverseWords, AnExportImportedIntoAnEmptyDatabaseIsEqual) {
  TempDir dir;
  MakeUniverse("a.db", 1000);
  std::string said;
  ASSERT_EQ(Words({"--universe", "a.db", "export-twx", "a.twx"}, said), 0) << said;
  // b.db does not exist yet. The import makes it with the sector count taken from the file.
  ASSERT_EQ(Words({"import-twx", "a.twx", "--universe", "b.db"}, said), 0) << said;
  const UniverseMap a = Load("a.db"), b = Load("b.db");
  ASSERT_EQ(b.sectors, 1000) << "made with the file's size";
  for (int s = 1; s <= 1000; ++s) {
    ASSERT_EQ(a[s].warps.size(), b[s].warps.size()) << s;
    for (std::size_t i = 0; i < a[s].warps.size(); ++i) EXPECT_EQ(a[s].warps[i].to, b[s].warps[i].to) << s;
    EXPECT_EQ(a[s].hasPort, b[s].hasPort) << s;
    EXPECT_EQ(a[s].port.portClass, b[s].port.portClass) << s;
    EXPECT_EQ(a[s].port.amount, b[s].port.amount) << s;
    EXPECT_EQ(a[s].port.percent, b[s].port.percent) << s;
    EXPECT_EQ(a[s].seen, b[s].seen) << s;
  }
  ASSERT_EQ(Words({"--universe", "b.db", "export-twx", "b.twx"}, said), 0) << said;
  std::string ta = Bytes("a.twx"), tb = Bytes("b.twx");
  // The time each file was made (and so the check word) may differ.
  for (std::string* t : {&ta, &tb}) t->replace(4, 4, 4, '\0'), t->replace(32, 4, 4, '\0');
  // Apart from the two zeroed fields, the two exports must match byte for byte.
  EXPECT_EQ(ta, tb);
}

TEST(UniverseWords, ARefusedImportWritesNothing) {
  TempDir dir;
  MakeUniverse("a.db", 1000);
  std::string said;
  ASSERT_EQ(Words({"--universe", "a.db", "export-twx", "a.twx"}, said), 0) << said;
  std::string spoilt = Bytes("a.twx");
  // Flipping one bit at byte 1000 leaves the shape intact but breaks the check word.
  spoilt[1000] ^= 1;
  std::ofstream("bad.twx", std::ios::binary) << spoilt;
  MakeUniverse("c.db", 5000);
  const std::string before = Bytes("c.db");

  // new.db does not exist before this, and a refused import must not create it.
  EXPECT_NE(Words({"--universe", "new.db", "import-twx", "bad.twx"}, said), 0);
  EXPECT_NE(said.find("check word"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists("new.db")) << "no database made for a refused file";
  // a.twx holds 1000 sectors against c.db's 5000, so the import is refused and c.db stays as it
  // was.
  EXPECT_NE(Words({"--universe", "c.db", "import-twx", "a.twx"}, said), 0) << "a 1,000-sector file into 5,000";
  EXPECT_NE(said.find("sectors"), std::string::npos) << said;
  EXPECT_EQ(Bytes("c.db"), before);
  std::ofstream("bad.sct") << "   1    2    3\nthis is not a warp line\n";
  EXPECT_NE(Words({"--universe", "c.db", "import-sct", "bad.sct"}, said), 0);
  EXPECT_NE(said.find("line 2"), std::string::npos) << said;
  EXPECT_EQ(Bytes("c.db"), before);
  // `said` holds the last command's message, which must be a single line.
  EXPECT_EQ(said.find('\n'), std::string::npos) << "one line";
}

TEST(UniverseWords, WarpReportsAndCapturedSessionsAreImported) {
  TempDir dir;
  // Each line gives a sector and its warps. "6 0" marks sector 6 explored with no warps, and a new
  // database made from this file gets 1000 sectors.
  std::ofstream("w.sct") << "   1    2    3\r\n   2    1\r\n 274    6  391  512  655\r\n   6    0\r\n";
  std::string said;
  ASSERT_EQ(Words({"--universe", "w.db", "import-sct", "w.sct"}, said), 0) << said;
  UniverseMap map = Load("w.db");
  EXPECT_EQ(map.sectors, 1000);
  EXPECT_EQ(map[274].warps.size(), 4u);
  EXPECT_TRUE(map[6].explored);
  EXPECT_TRUE(map[6].warps.empty());

  // A capture with colour escapes mixed into the text. "274 - 500" must yield two warps for sector
  // 391.
  std::ofstream("session.cap", std::ios::binary)
      << "\x1b[1;32mSector  \x1b[33m: \x1b[36m391\x1b[32m in \x1b[34muncharted space.\r\n"
         "\x1b[35mPorts   \x1b[33m: Prinx, Class 6 (BSS)\x1b[0m\r\n"
         "Warps to Sector(s) :  274 - 500\x1b[0m\r\n\r\nCommand [TL=00:00:00]:[391] (?=Help)? : ";
  ASSERT_EQ(Words({"--universe", "w.db", "import-capture", "session.cap"}, said), 0) << said;
  map = Load("w.db");
  EXPECT_EQ(map[391].port.portClass, 6);
  EXPECT_EQ(map[391].port.name, "Prinx");
  EXPECT_EQ(map[391].warps.size(), 2u);
  // Importing a capture adds to the database; sector 274's four warps from the warp report remain.
  EXPECT_EQ(map[274].warps.size(), 4u) << "what was there stays";
}

TEST(UniverseWords, TheGraphAsDotAndAsAPicture) {
  TempDir dir;
  MakeUniverse("a.db", 1000);
  std::string said;
  ASSERT_EQ(Words({"--universe", "a.db", "export-dot", "a.dot"}, said), 0) << said;
  const std::string dot = Bytes("a.dot");
  // `rfind` at position 0 tests that the file starts with this text.
  EXPECT_EQ(dot.rfind("digraph universe {", 0), 0u);
  // A two-way warp is drawn once, with `dir=both`.
  EXPECT_NE(dot.find("1 -> 2 [dir=both];"), std::string::npos);
  EXPECT_NE(dot.find("3 [label=\"3\\n4\"]"), std::string::npos) << "sector 3, port class 4";
  if (std::system("command -v dot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz is not installed";
  ASSERT_EQ(Words({"--universe", "a.db", "export-svg", "a.svg"}, said), 0) << said;
  EXPECT_NE(Bytes("a.svg").find("<svg"), std::string::npos);
  // Making the picture must leave no `.part` file behind once it succeeds.
  EXPECT_FALSE(std::filesystem::exists("a.svg.dot.part"));
}

}  // namespace
}  // namespace corvane::testing
