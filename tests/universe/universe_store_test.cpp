// The database file: made on first use, kept across runs, shared safely
// with another Corvane, refused (and left alone) when it is not ours or is
// damaged, and never losing what it holds to a full disk or a kill.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/full_disk.h"
#include "support/temp_dir.h"
#include "universe/game_text_lines.h"
#include "universe/sqlite_db.h"
#include "universe/universe_feed.h"
#include "universe/universe_store.h"

namespace corvane::testing {
namespace {

// A minimal sector display as the game prints it, with \r\n line ends and one warp; it gives the
// feed one sector's facts.
std::string Display(int sector, int warp, std::string_view region = "uncharted space") {
  return "\r\nSector  : " + std::to_string(sector) + " in " + std::string(region) + ".\r\nWarps to Sector(s) :  " +
         std::to_string(warp) + "\r\n";
}

// The whole file, byte for byte, used to prove that a refused open changed nothing.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

UniverseMap LoadOrFail(const std::string& path) {
  // Opened with size 0 and false as the third argument, the form these tests use only to read back
  // an existing database.
  UniverseStore::Opened opened = UniverseStore::Open(path, 0, false);
  EXPECT_TRUE(opened.store) << opened.why;
  UniverseMap map;
  std::string why;
  // Load runs only when the open succeeded, so a refused file gives an empty map and a failed
  // expectation rather than a null dereference.
  if (opened.store) EXPECT_TRUE(opened.store->Load(map, why)) << why;
  return map;
}

TEST(UniverseStore, MadeOnFirstUseAndKeptAcrossRuns) {
  TempDir dir;
  {
    UniverseStore::Opened opened = UniverseStore::Open("g.db", 5000);
    ASSERT_TRUE(opened.store) << opened.why;
    EXPECT_FALSE(opened.store->ReadOnly());
    EXPECT_TRUE(opened.note.empty());
    UniverseMap map(5000);
    UniverseFeed feed(map, opened.store.get());
    GameTextLines lines(feed, true);
    // The second argument is the clock in milliseconds. Sector 4321's display is followed by
    // sector 17's, whose command prompt ends that display so its port and planet are taken.
    lines.Bytes(Display(4321, 17) + "Ports   : Kappa, Class 4\r\nWarps to Sector(s) :  17\r\n", 1000);
    lines.Bytes("Sector  : 17 in uncharted space.\r\nPorts   : Kappa, Class 4\r\nPlanets : (M) Home\r\n"
                "Warps to Sector(s) :  4321\r\nCommand [TL=00:00:00]:[17] (?=Help)? ",
                2000);
  }
  const UniverseMap map = LoadOrFail("g.db");
  EXPECT_EQ(map.sectors, 5000);
  ASSERT_EQ(map[4321].warps.size(), 1u);
  EXPECT_EQ(map[4321].warps[0].to, 17);
  EXPECT_EQ(map[17].port.portClass, 4);
  EXPECT_EQ(map[17].port.name, "Kappa");
  ASSERT_EQ(map[17].planets.size(), 1u);
  EXPECT_EQ(map[17].planets[0].name, "Home");
  SqliteDb::Mode mode = SqliteDb::Mode::ReadOnly;
  std::string why;
  auto db = SqliteDb::Open("g.db", mode, why);
  std::int64_t version = 0;
  // `user_version` carries the schema version the store wrote.
  ASSERT_TRUE(db && db->QueryInt("PRAGMA user_version", version, why)) << why;
  EXPECT_EQ(version, kUniverseSchemaVersion);
  // The store must leave the file in write-ahead-log mode; `journal_mode` reports it as text.
  Statement journal(*db, "PRAGMA journal_mode");
  ASSERT_EQ(journal.Next(), Statement::Step::Row);
  EXPECT_EQ(journal.Text(0), "wal");
}

TEST(UniverseStore, ASecondCorvaneOpensItReadOnlyAndSaysSo) {
  TempDir dir;
  // The first store holds the file for writing. The second then finds it taken and falls back to
  // read-only, with a note saying so.
  UniverseStore::Opened first = UniverseStore::Open("g.db", 1000);
  ASSERT_TRUE(first.store) << first.why;
  UniverseStore::Opened second = UniverseStore::Open("g.db", 1000);
  ASSERT_TRUE(second.store) << second.why;
  EXPECT_TRUE(second.store->ReadOnly());
  EXPECT_NE(second.note.find("read-only"), std::string::npos) << second.note;
  UniverseMap map(1000);
  UniverseFeed feed(map, second.store.get());
  GameTextLines lines(feed, true);
  // A display fed into the read-only store must be dropped quietly. After Flush the feed is
  // expected to still be running.
  lines.Bytes(Display(5, 6), 0);
  feed.Flush();
  EXPECT_FALSE(feed.Stopped()) << "a read-only universe is not a failure";
  // Both stores are released, so the third open finds the file free and gets write access.
  second.store.reset();
  first.store.reset();
  UniverseStore::Opened third = UniverseStore::Open("g.db", 1000);
  ASSERT_TRUE(third.store);
  EXPECT_FALSE(third.store->ReadOnly()) << "free again once the first let go";
}

// One way to make a file the store must refuse, with a piece of text its refusal must contain.
struct RefusedCase {
  const char* name;
  void (*make)(const std::string& path);
  const char* reason;
};

// 3000 bytes of 'G' is no SQLite file at all.
void Garbage(const std::string& path) { std::ofstream(path, std::ios::binary) << std::string(3000, 'G'); }
// A sound SQLite database whose only table the store does not own.
void Foreign(const std::string& path) {
  std::string why;
  auto db = SqliteDb::Open(path, SqliteDb::Mode::ReadWriteCreate, why);
  db->Exec("CREATE TABLE accounts(id INTEGER); INSERT INTO accounts VALUES (7)", why);
}
// A real universe database, then its `user_version` raised to 99, past the store's schema. The
// inner braces close the store before the raw edit.
void Newer(const std::string& path) {
  { UniverseStore::Open(path, 1000); }
  std::string why;
  auto db = SqliteDb::Open(path, SqliteDb::Mode::ReadWrite, why);
  db->Exec("PRAGMA user_version=99", why);
}
// Saves 1000 sectors with 60-character regions so the file spans many pages. The TRUNCATE
// checkpoint moves everything out of the log into the main file, so overwriting the main file
// damages pages the store must read.
void Damaged(const std::string& path) {
  {
    UniverseStore::Opened opened = UniverseStore::Open(path, 1000);
    UniverseMap map(1000);
    for (int s = 1; s <= 1000; ++s) {
      map[s].seen = s;
      map[s].region = std::string(60, 'r');
      AddWarp(map, s, s % 1000 + 1, s);
    }
    std::string why;
    opened.store->SaveAll(map, why);
  }
  std::string why;
  { auto db = SqliteDb::Open(path, SqliteDb::Mode::ReadWrite, why); db->Exec("PRAGMA wal_checkpoint(TRUNCATE)", why); }
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  // With 4096-byte pages, this starts 100 bytes into the fourth page and runs on into the fifth.
  f.seekp(4096 * 3 + 100);
  f << std::string(4096, '\x5a');
}

TEST(UniverseStore, AFileNotOursOrDamagedIsRefusedWithTheReasonAndLeftAlone) {
  // The damaged case has an empty reason, which `find` always matches, so only the path check
  // applies to it.
  const RefusedCase cases[] = {
      {"not SQLite", Garbage, "not an SQLite file"},
      {"another program's database", Foreign, "another program"},
      {"a newer schema", Newer, "newer"},
      {"damaged pages", Damaged, ""},
  };
  for (const RefusedCase& c : cases) {
    // A fresh folder per case, so each maker starts without a g.db.
    TempDir dir;
    c.make("g.db");
    const std::string before = FileBytes("g.db");
    UniverseStore::Opened opened = UniverseStore::Open("g.db", 1000);
    EXPECT_FALSE(opened.store) << c.name;
    EXPECT_NE(opened.why.find(c.reason), std::string::npos) << c.name << ": " << opened.why;
    EXPECT_NE(opened.why.find("g.db"), std::string::npos) << c.name << ": " << opened.why;
    EXPECT_EQ(FileBytes("g.db"), before) << c.name << ": the file was changed";
  }
}

TEST(UniverseStore, EntryNamesNeverReachOutsideTheFolder) {
  // Each character unfit for a file name becomes '_'. "../../" gives six underscores, and an empty
  // name or a lone "/" becomes "unnamed".
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Kaela's BBS", "universes/Kaela_s_BBS.db"},
      {"../../etc/passwd", "universes/______etc_passwd.db"},
      {"", "universes/unnamed.db"},
      {"/", "universes/unnamed.db"},
      {"a/b\\c", "universes/a_b_c.db"},
  };
  for (const auto& [entry, file] : cases) EXPECT_EQ(UniverseFileForEntry("universes", entry), file) << entry;
  // The limit is "u/" (2), at most 48 characters of name, and ".db" (3).
  EXPECT_LE(UniverseFileForEntry("u", std::string(500, 'x')).size(), 2 + 48 + 3u);
}

TEST(UniverseStore, AFullDiskStopsTheFeedWithOneMessageAndKeepsWhatWasStored) {
  TempDir dir;
  // A small tmpfs to fill up. Where it cannot be mounted, the test is skipped instead of failing.
  FullTmpfs disk((dir.path() / "disk").string(), 512 * 1024, 160 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const std::string path = disk.Folder() + "/g.db";
  {
    UniverseStore::Opened opened = UniverseStore::Open(path, 20000);
    ASSERT_TRUE(opened.store) << opened.why;
    UniverseMap map(20000);
    UniverseFeed feed(map, opened.store.get());
    GameTextLines lines(feed, true);
    // Sector 6 in region "Home" is stored before the disk fills, and must still be there after the
    // reload.
    lines.Bytes(Display(6, 7, "Home") + "Command [TL=00:00:00]:[6] (?=Help)? ", 0);
    ASSERT_FALSE(feed.Stopped()) << feed.TakeMessage();
    const std::string region(60, 'q');
    // Each sector with a 60-character region grows the database until a write fails and the feed
    // stops, which ends the loop.
    for (int s = 100; s < 20000 && !feed.Stopped(); ++s) {
      lines.Bytes(Display(s, s + 1, region) + "Command [TL=00:00:00]:[6] (?=Help)? ", s);
    }
    ASSERT_TRUE(feed.Stopped()) << "the disk never filled";
    const std::string message = feed.TakeMessage();
    // The stop message is one line, and a second TakeMessage returns nothing.
    EXPECT_EQ(message.find('\n'), std::string::npos);
    EXPECT_NE(message.find("no more is recorded"), std::string::npos) << message;
    EXPECT_TRUE(feed.TakeMessage().empty()) << "said once";
    // The game goes on: the feed takes text without complaint.
    lines.Bytes(Display(8, 9), 30000);
  }
  // Removing the filler frees room, so the reload can open the database.
  std::filesystem::remove(disk.Folder() + "/filler");
  const UniverseMap map = LoadOrFail(path);
  ASSERT_EQ(map[6].warps.size(), 1u) << "what was stored before the disk filled";
  EXPECT_EQ(map[6].region, "Home");
}

// A child keeps writing; killed without warning, it leaves a database that
// opens and holds every batch it reported written.
TEST(UniverseStore, AKilledWriterLosesAtMostItsLastBatch) {
  TempDir dir;
  // The pipe carries ints from child to parent. Each one is how many sectors the child knows to be
  // written.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child feeds sectors 1 to 19999 in order, each warping to the next, at s * 100 ms.
  if (child == 0) {
    ::close(pipeFds[0]);
    UniverseStore::Opened opened = UniverseStore::Open("g.db", 20000);
    // `_exit` skips destructors, so nothing pending is flushed on the way out. Codes 2 and 3 mark
    // an open failure and a failed report.
    if (!opened.store) _exit(2);
    UniverseMap map(20000);
    UniverseFeed feed(map, opened.store.get());
    GameTextLines lines(feed, true);
    int told = 0;
    for (int s = 1; s < 20000; ++s) {
      lines.Bytes(Display(s, s + 1), std::int64_t{s} * 100);
      // Sectors come in order: all but those still waiting are written.
      const int written = s - static_cast<int>(feed.Pending());
      // Only a changed count is sent, which keeps the pipe from filling with repeats.
      if (written != told) {
        told = written;
        if (::write(pipeFds[1], &told, sizeof told) != sizeof told) _exit(3);
      }
    }
    _exit(0);
  }
  ::close(pipeFds[1]);
  // The parent reads until the child has reported at least 3000 sectors, then kills it with no
  // warning.
  int reported = 0, got = 0;
  while (reported < 3000 && ::read(pipeFds[0], &got, sizeof got) == sizeof got) reported = got;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Reports still in the pipe were written too.
  while (::read(pipeFds[0], &got, sizeof got) == sizeof got) reported = got;
  ::close(pipeFds[0]);
  ASSERT_GE(reported, 3000) << "the child wrote nothing";
  const UniverseMap map = LoadOrFail("g.db");
  // Every reported sector must hold exactly its one warp to s + 1.
  for (int s = 1; s <= reported; ++s) {
    ASSERT_EQ(map[s].warps.size(), 1u) << "sector " << s << " was reported written";
    ASSERT_EQ(map[s].warps[0].to, s + 1);
  }
}

}  // namespace
}  // namespace corvane::testing
