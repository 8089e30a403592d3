#pragma once
// The universe database: one SQLite file per game, schema versioned, in
// WAL mode so that a killed program loses at most its last uncommitted
// batch. A file in use by another Corvane is opened read-only; a file that
// is not one of ours, or damaged, is refused and left exactly as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "universe/sqlite_db.h"
#include "universe/universe_map.h"

namespace corvane {

// The schema version this program writes; older files are brought up to
// it when opened for writing.
constexpr std::int64_t kUniverseSchemaVersion = 1;

class UniverseStore {
 public:
  struct Opened {
    std::unique_ptr<UniverseStore> store;  // null: refused, `why` says why
    std::string why;
    std::string note;  // said to the player even on success ("read-only: ...")
  };
  // sizeIfNew: the universe's sector count when the file has to be made;
  // 0 refuses to make one. mayCreate false: a missing file is refused.
  static Opened Open(const std::string& path, int sizeIfNew, bool mayCreate = true);
  ~UniverseStore();

  bool ReadOnly() const { return readOnly_; }
  int Sectors() const { return sectors_; }
  const std::string& Path() const { return path_; }

  // Everything the file holds.
  bool Load(UniverseMap& map, std::string& why);
  // Writes these sectors of the map (and the map's special sectors) in one
  // transaction; on failure nothing of it is kept and what was stored
  // before stays.
  bool Save(const UniverseMap& map, const std::vector<int>& sectors, std::string& why);
  bool SaveAll(const UniverseMap& map, std::string& why);

 private:
  UniverseStore() = default;
  std::unique_ptr<SqliteDb> db_;
  int lockFd_ = -1;  // held for the file's life: marks it as ours to write
  bool readOnly_ = false;
  int sectors_ = 0;
  std::string path_;
};

// The database file of a dialing-directory entry, inside `folder`: the
// entry's name with anything but letters, digits, '-' and '_' made '_', so
// that no name reaches outside the folder.
std::string UniverseFileForEntry(std::string_view folder, std::string_view entryName);

}  // namespace corvane
