/*
 * Keeps a UniverseMap in an SQLite file. Open examines an existing file before changing it (its
 * header bytes, application id, schema version and integrity), falls back to read-only when it
 * cannot write or another process holds the lock, creates or migrates the schema, and reads the
 * universe size. Load then fills a map from the tables, and Save or SaveAll write chosen sectors
 * back in one transaction. Refusals come back as one line naming the path; a read-only open also
 * leaves a note.
 */
#include "universe/universe_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace corvane {
namespace {

// Marks the file as a Corvane universe ("CRVU").
constexpr std::int64_t kApplicationId = 0x43525655;
// The 16 bytes an SQLite database file starts with; the explicit length keeps the final NUL in the
// view.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

// Each step brings the schema from version i to i + 1.
constexpr std::array<const char*, 1> kMigrations = {
    "CREATE TABLE universe(id INTEGER PRIMARY KEY CHECK (id = 1), sectors INTEGER NOT NULL,"
    " stardock INTEGER NOT NULL DEFAULT -1, sol INTEGER NOT NULL DEFAULT -1,"
    " alpha INTEGER NOT NULL DEFAULT -1, rylos INTEGER NOT NULL DEFAULT -1);"
    "CREATE TABLE sector(id INTEGER PRIMARY KEY, explored INTEGER NOT NULL, seen INTEGER NOT NULL,"
    " region TEXT NOT NULL, beacon TEXT NOT NULL, navhaz INTEGER NOT NULL, density INTEGER NOT NULL,"
    " anomaly INTEGER NOT NULL, fighters INTEGER NOT NULL, fighter_type INTEGER NOT NULL,"
    " fighter_owner TEXT NOT NULL, armid INTEGER NOT NULL, limpet INTEGER NOT NULL,"
    " traders TEXT NOT NULL, ships TEXT NOT NULL);"
    "CREATE TABLE warp(src INTEGER NOT NULL, dst INTEGER NOT NULL, seen INTEGER NOT NULL,"
    " PRIMARY KEY (src, dst)) WITHOUT ROWID;"
    "CREATE TABLE port(sector INTEGER PRIMARY KEY, name TEXT NOT NULL, class INTEGER NOT NULL,"
    " destroyed INTEGER NOT NULL, ore INTEGER NOT NULL, org INTEGER NOT NULL, equ INTEGER NOT NULL,"
    " ore_pct INTEGER NOT NULL, org_pct INTEGER NOT NULL, equ_pct INTEGER NOT NULL,"
    " seen INTEGER NOT NULL, report_seen INTEGER NOT NULL);"
    "CREATE TABLE planet(sector INTEGER NOT NULL, idx INTEGER NOT NULL, kind TEXT NOT NULL,"
    " name TEXT NOT NULL, PRIMARY KEY (sector, idx)) WITHOUT ROWID;",
};

// `size` is written only when the file exists.
bool FileExists(const std::string& path, off_t& size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  size = st.st_size;
  return true;
}

// The first bytes of an existing file say whether SQLite could own it.
bool LooksLikeSqlite(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // An unopenable file passes this test, so the SQLite open below reports the real reason.
  if (fd < 0) return true;  // unreadable: SQLite will say why
  char head[16] = {};
  const ssize_t got = ::read(fd, head, sizeof head);
  ::close(fd);
  // A file shorter than 16 bytes fails; Open calls this only for non-empty files.
  return got == 16 && std::string_view(head, 16) == kSqliteMagic;
}

}  // namespace

// Keeps letters, digits, '-' and '_', turns every other byte into '_' and stops at 48; e.g. "My
// BBS!" in "universes" gives "universes/My_BBS_.db", and an empty or all-underscore name gives
// "unnamed.db".
std::string UniverseFileForEntry(std::string_view folder, std::string_view entryName) {
  std::string name;
  for (char c : entryName) {
    if (name.size() >= 48) break;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    name += plain ? c : '_';
  }
  if (name.find_first_not_of('_') == std::string::npos) name = "unnamed";
  std::string path(folder);
  // A slash is added only when missing; an empty folder gives the bare file name.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name + ".db";
}

UniverseStore::Opened UniverseStore::Open(const std::string& path, int sizeIfNew, bool mayCreate) {
  Opened out;
  off_t size = 0;
  const bool exists = FileExists(path, size);
  // A missing file is made only when creation is allowed and a positive size is known.
  if (!exists && (!mayCreate || sizeIfNew <= 0)) {
    out.why = path + ": no such universe database";
    return out;
  }
  // An empty file is let through and treated further down as a database with no schema yet.
  if (exists && size > 0 && !LooksLikeSqlite(path)) {
    out.why = path + ": not a universe database (not an SQLite file); left as it is";
    return out;
  }
  if (sizeIfNew > kUniverseMaxSectors) sizeIfNew = kUniverseMaxSectors;

  std::unique_ptr<UniverseStore> store(new UniverseStore());
  store->path_ = path;
  std::string why;
  // SQLite may create the file only when it did not already exist.
  store->db_ = SqliteDb::Open(path, exists ? SqliteDb::Mode::ReadWrite : SqliteDb::Mode::ReadWriteCreate, why);
  if (!store->db_) {
    // A file we may not write is still worth reading.
    store->db_ = SqliteDb::Open(path, SqliteDb::Mode::ReadOnly, why);
    if (!store->db_) {
      out.why = path + ": " + why;
      return out;
    }
    store->readOnly_ = true;
    out.note = path + ": opened read-only (the file cannot be written)";
  }
  if (!store->readOnly_) {
    // The lock is taken on its own descriptor, held for the store's life; if it is already held
    // elsewhere the writable connection is replaced by a read-only one. If the descriptor cannot
    // be opened, the store stays writable without a lock.
    store->lockFd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (store->lockFd_ >= 0 && ::flock(store->lockFd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(store->lockFd_);
      store->lockFd_ = -1;
      store->db_ = SqliteDb::Open(path, SqliteDb::Mode::ReadOnly, why);
      if (!store->db_) {
        out.why = path + ": " + why;
        return out;
      }
      store->readOnly_ = true;
      out.note = path + ": in use by another Corvane, opened read-only (nothing seen now is kept)";
    }
  }
  SqliteDb& db = *store->db_;

  std::int64_t appId = 0, version = 0, tables = 0;
  // Any failure to read these three means SQLite could not use the file as a database.
  if (!db.QueryInt("PRAGMA application_id", appId, why) || !db.QueryInt("PRAGMA user_version", version, why) ||
      !db.QueryInt("SELECT count(*) FROM sqlite_schema", tables, why)) {
    out.why = path + ": not a universe database (" + why + "); left as it is";
    return out;
  }
  // A file with no tables is accepted whatever its id; one with tables must carry kApplicationId.
  if (tables > 0 && appId != kApplicationId) {
    out.why = path + ": not a universe database (another program's SQLite file); left as it is";
    return out;
  }
  if (version > kUniverseSchemaVersion) {
    out.why = path + ": made by a newer Corvane (schema " + std::to_string(version) + "); left as it is";
    return out;
  }
  // An integrity check is run only when there are tables to check.
  if (tables > 0) {
    Statement check(db, "PRAGMA quick_check");
    // When the statement itself failed, the connection's last error is reported instead of the
    // result text.
    if (check.Next() != Statement::Step::Row || check.Text(0) != "ok") {
      out.why = path + ": the database is damaged (" + (check.Ok() ? check.Text(0) : db.LastError()) +
                "); left as it is";
      return out;
    }
  }
  if (!store->readOnly_) {
    // WAL and synchronous=NORMAL are set only on a writable connection.
    if (!db.Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", why)) {
      out.why = path + ": " + why;
      return out;
    }
    if (version < kUniverseSchemaVersion) {
      // Version 0 means no schema; without a size the universe row could not be written.
      if (version == 0 && sizeIfNew <= 0) {
        out.why = path + ": an empty file and no universe size to make it with";
        return out;
      }
      Transaction tx(db);
      // Runs each step from the stored version up; e.g. version 0 runs kMigrations[0]. The steps,
      // the first row and the stamps all go in the one transaction committed below.
      for (auto v = version; v < kUniverseSchemaVersion; ++v) {
        if (!db.Exec(kMigrations[static_cast<std::size_t>(v)], why)) {
          out.why = path + ": cannot bring the database up to date: " + why;
          return out;
        }
      }
      // Only a freshly made schema gets the universe row, with the capped sizeIfNew.
      if (version == 0) {
        Statement row(db, "INSERT INTO universe(id, sectors) VALUES (1, ?)");
        if (!row.Bind(1, sizeIfNew).Run()) {
          out.why = path + ": " + db.LastError();
          return out;
        }
      }
      // The id written is kApplicationId in decimal, so a later Open passes the id check.
      if (!db.Exec("PRAGMA application_id=1129469525; PRAGMA user_version=1", why) || !tx.Commit(why)) {
        out.why = path + ": cannot write the database: " + why;
        return out;
      }
    }
  } else if (version < kUniverseSchemaVersion) {
    // A read-only connection cannot create or migrate tables.
    out.why = path + ": an older or empty database that cannot be brought up to date read-only";
    return out;
  }
  std::int64_t sectors = 0;
  // The size must be readable and within kUniverseMinSectors..kUniverseMaxSectors, or no store is
  // returned.
  if (!db.QueryInt("SELECT sectors FROM universe WHERE id = 1", sectors, why) || sectors < kUniverseMinSectors ||
      sectors > kUniverseMaxSectors) {
    out.why = path + ": the database names no valid universe size; left as it is";
    return out;
  }
  store->sectors_ = static_cast<int>(sectors);
  out.store = std::move(store);
  return out;
}

// The database is closed before the lock descriptor is released.
UniverseStore::~UniverseStore() {
  db_.reset();
  if (lockFd_ >= 0) ::close(lockFd_);
}

// Resize clears the map first, so its contents are only what the tables hold; rows naming sectors
// outside the stored size are skipped.
bool UniverseStore::Load(UniverseMap& map, std::string& why) {
  SqliteDb& db = *db_;
  map.Resize(sectors_);
  {
    Statement s(db, "SELECT stardock, sol, alpha, rylos FROM universe WHERE id = 1");
    // A missing universe row leaves stardock and the special ports at -1.
    if (s.Next() == Statement::Step::Row) {
      map.stardock = static_cast<int>(s.Int(0));
      for (int i = 0; i < 3; ++i) map.specialPorts[static_cast<std::size_t>(i)] = static_cast<int>(s.Int(i + 1));
    }
  }
  Statement sectors(db,
                    "SELECT id, explored, seen, region, beacon, navhaz, density, anomaly, fighters, fighter_type,"
                    " fighter_owner, armid, limpet, traders, ships FROM sector");
  Statement::Step step;
  while ((step = sectors.Next()) == Statement::Step::Row) {
    const int id = static_cast<int>(sectors.Int(0));
    if (!map.Valid(id)) continue;
    SectorFacts& f = map[id];
    f.explored = sectors.Int(1) != 0;
    f.seen = sectors.Int(2);
    f.region = sectors.Text(3);
    f.beacon = sectors.Text(4);
    f.navHaz = static_cast<int>(sectors.Int(5));
    f.density = static_cast<int>(sectors.Int(6));
    f.anomaly = static_cast<int>(sectors.Int(7));
    f.fighters = static_cast<int>(sectors.Int(8));
    f.fighterType = static_cast<FighterType>(sectors.Int(9));
    f.fighterOwner = sectors.Text(10);
    f.armidMines = static_cast<int>(sectors.Int(11));
    f.limpetMines = static_cast<int>(sectors.Int(12));
    f.traders = sectors.Text(13);
    f.ships = sectors.Text(14);
  }
  // The comma expression sets `why` and returns false.
  if (step == Statement::Step::Error) return why = db.LastError(), false;
  Statement warps(db, "SELECT src, dst, seen FROM warp ORDER BY src, dst");
  // Going through AddWarp drops warps with an end out of range, merges duplicates and keeps at
  // most six per sector, sorted; its result is not checked.
  while ((step = warps.Next()) == Statement::Step::Row)
    AddWarp(map, static_cast<int>(warps.Int(0)), static_cast<int>(warps.Int(1)), warps.Int(2));
  if (step == Statement::Step::Error) return why = db.LastError(), false;
  Statement ports(db,
                  "SELECT sector, name, class, destroyed, ore, org, equ, ore_pct, org_pct, equ_pct, seen,"
                  " report_seen FROM port");
  while ((step = ports.Next()) == Statement::Step::Row) {
    const int id = static_cast<int>(ports.Int(0));
    if (!map.Valid(id)) continue;
    SectorFacts& f = map[id];
    f.hasPort = true;
    f.port.name = ports.Text(1);
    f.port.portClass = static_cast<int>(ports.Int(2));
    f.port.destroyed = ports.Int(3) != 0;
    for (int p = 0; p < kProductCount; ++p) {
      f.port.amount[static_cast<std::size_t>(p)] = static_cast<int>(ports.Int(4 + p));
      f.port.percent[static_cast<std::size_t>(p)] = static_cast<int>(ports.Int(7 + p));
    }
    f.port.seen = ports.Int(10);
    f.port.reportSeen = ports.Int(11);
  }
  if (step == Statement::Step::Error) return why = db.LastError(), false;
  Statement planets(db, "SELECT sector, kind, name FROM planet ORDER BY sector, idx");
  while ((step = planets.Next()) == Statement::Step::Row) {
    const int id = static_cast<int>(planets.Int(0));
    // Planets are read in index order and capped at kMaxPlanetsPerSector per sector.
    if (!map.Valid(id) || map[id].planets.size() >= kMaxPlanetsPerSector) continue;
    const std::string kind = planets.Text(1);
    // The kind is stored as one-character text; an empty value reads back as '?'.
    map[id].planets.push_back(PlanetFacts{kind.empty() ? '?' : kind[0], planets.Text(2)});
  }
  if (step == Statement::Step::Error) return why = db.LastError(), false;
  return true;
}

// Every listed sector is written in full: its row replaced, its warps deleted and inserted again,
// its port replaced or deleted, its planets deleted and inserted again by index, so the stored
// rows match the map. The special sectors are written first, whatever the list.
bool UniverseStore::Save(const UniverseMap& map, const std::vector<int>& ids, std::string& why) {
  if (readOnly_) {
    why = "the database is open read-only";
    return false;
  }
  SqliteDb& db = *db_;
  Transaction tx(db);
  if (!tx.Begun()) return why = db.LastError(), false;
  Statement special(db, "UPDATE universe SET stardock = ?, sol = ?, alpha = ?, rylos = ? WHERE id = 1");
  Statement sector(db,
                   "INSERT OR REPLACE INTO sector(id, explored, seen, region, beacon, navhaz, density, anomaly,"
                   " fighters, fighter_type, fighter_owner, armid, limpet, traders, ships)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Statement dropWarps(db, "DELETE FROM warp WHERE src = ?");
  Statement warp(db, "INSERT INTO warp(src, dst, seen) VALUES (?, ?, ?)");
  Statement port(db,
                 "INSERT OR REPLACE INTO port(sector, name, class, destroyed, ore, org, equ, ore_pct, org_pct,"
                 " equ_pct, seen, report_seen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Statement dropPort(db, "DELETE FROM port WHERE sector = ?");
  Statement dropPlanets(db, "DELETE FROM planet WHERE sector = ?");
  Statement planet(db, "INSERT INTO planet(sector, idx, kind, name) VALUES (?, ?, ?, ?)");
  bool ok = special.Bind(1, map.stardock)
                .Bind(2, map.specialPorts[0])
                .Bind(3, map.specialPorts[1])
                .Bind(4, map.specialPorts[2])
                .Run();
  for (int id : ids) {
    // The first failure ends the loop; nothing is committed after it.
    if (!ok) break;
    // Sectors outside the map or beyond the stored size are skipped; a sector listed twice is just
    // written twice.
    if (!map.Valid(id) || id > sectors_) continue;
    const SectorFacts& f = map[id];
    ok = sector.Bind(1, id)
             .Bind(2, f.explored ? 1 : 0)
             .Bind(3, f.seen)
             .Bind(4, f.region)
             .Bind(5, f.beacon)
             .Bind(6, f.navHaz)
             .Bind(7, f.density)
             .Bind(8, f.anomaly)
             .Bind(9, f.fighters)
             .Bind(10, static_cast<std::int64_t>(f.fighterType))
             .Bind(11, f.fighterOwner)
             .Bind(12, f.armidMines)
             .Bind(13, f.limpetMines)
             .Bind(14, f.traders)
             .Bind(15, f.ships)
             .Run();
    ok = ok && dropWarps.Bind(1, id).Run();
    for (const Warp& w : f.warps) ok = ok && warp.Bind(1, id).Bind(2, w.to).Bind(3, w.seen).Run();
    if (f.hasPort) {
      const PortFacts& p = f.port;
      ok = ok && port.Bind(1, id)
                     .Bind(2, p.name)
                     .Bind(3, p.portClass)
                     .Bind(4, p.destroyed ? 1 : 0)
                     .Bind(5, p.amount[0])
                     .Bind(6, p.amount[1])
                     .Bind(7, p.amount[2])
                     .Bind(8, p.percent[0])
                     .Bind(9, p.percent[1])
                     .Bind(10, p.percent[2])
                     .Bind(11, p.seen)
                     .Bind(12, p.reportSeen)
                     .Run();
    } else {
      ok = ok && dropPort.Bind(1, id).Run();
    }
    ok = ok && dropPlanets.Bind(1, id).Run();
    for (std::size_t i = 0; i < f.planets.size() && ok; ++i)
      ok = planet.Bind(1, id)
               .Bind(2, static_cast<std::int64_t>(i))
               .Bind(3, std::string_view(&f.planets[i].kind, 1))
               .Bind(4, f.planets[i].name)
               .Run();
  }
  // Returns without committing when any step failed.
  if (!ok) return why = db.LastError(), false;
  return tx.Commit(why);
}

// Writes only sectors holding some fact from the list tested below; the rest are not passed to
// Save.
bool UniverseStore::SaveAll(const UniverseMap& map, std::string& why) {
  std::vector<int> all;
  all.reserve(static_cast<std::size_t>(map.sectors));
  for (int s = 1; s <= map.sectors; ++s) {
    const SectorFacts& f = map[s];
    if (f.seen || f.explored || !f.warps.empty() || f.hasPort || !f.planets.empty() || f.density >= 0 ||
        f.fighters >= 0 || f.navHaz >= 0)
      all.push_back(s);
  }
  return Save(map, all, why);
}

}  // namespace corvane
