/*
 * Carries out the offline universe commands. The words are split into the --universe file and the
 * rest, and each command returns 0 on success, 1 on failure and 2 on bad words, with one line for
 * the player in `said`. Imports read the input whole, build a UniverseMap from it and merge it
 * into the database with a single SaveAll, so a failure keeps nothing. Exports load an existing
 * database and write through a temporary file renamed into place. export-svg writes a dot file,
 * runs Graphviz as a child process and removes the dot file afterwards.
 */
#include "universe/universe_words.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#include "macros/game_lines.h"
#include "universe/game_text_lines.h"
#include "universe/twx_file.h"
#include "universe/universe_dot.h"
#include "universe/universe_feed.h"
#include "universe/universe_store.h"

namespace corvane {
namespace {

// RunUniverseCommand sends any command other than the three imports, export-twx and export-dot
// down the export-svg path.
constexpr std::array<std::string_view, 6> kCommands = {"export-twx", "import-twx", "export-dot",
                                                        "export-svg", "import-sct", "import-capture"};
// A file read whole is never larger than this (a 20,000-sector exchange
// file is under 2 MB; capture files may be long).
constexpr std::size_t kMaxReadBytes = 256u << 20;

// Reads the size first so the buffer is resized once. tellg gives -1 on failure, which the size <
// 0 test refuses.
bool ReadWhole(const std::string& path, std::string& bytes, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return why = path + ": " + std::strerror(errno), false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::size_t>(size) > kMaxReadBytes) return why = path + ": too large", false;
  in.seekg(0);
  bytes.resize(static_cast<std::size_t>(size));
  if (!in.read(bytes.data(), size)) return why = path + ": cannot be read", false;
  return true;
}

// Writes through a neighbouring file renamed into place, so that a failed
// export never leaves half a file under the name asked for.
bool WriteWhole(const std::string& path, std::string_view bytes, std::string& why) {
  // O_TRUNC discards a ".part" left behind by an earlier failed export.
  const std::string temp = path + ".part";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return why = path + ": " + std::strerror(errno), false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried. A write that returns 0 is treated as a failure, so the loop
    // cannot spin forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = path + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // fsync comes before rename, so the name never points at data still unwritten. A failed close is
  // also a failure.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    why = path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  // The temporary file sits in the same directory as the target, so rename replaces the target in
  // one step.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    why = path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

std::int64_t NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Opens an existing universe and loads it.
bool LoadExisting(const std::string& file, std::unique_ptr<UniverseStore>& store, UniverseMap& map, std::string& why) {
  // Size 0 with mayCreate false means a missing file is refused, never created.
  UniverseStore::Opened opened = UniverseStore::Open(file, 0, false);
  if (!opened.store) return why = opened.why, false;
  store = std::move(opened.store);
  return store->Load(map, why);
}

// Merges `incoming` into the universe, made with its size when missing.
// Nothing is written unless all of it is.
int MergeIntoUniverse(const std::string& file, const UniverseMap& incoming, std::string& said) {
  // Recorded before Open, which may create the file. It decides whether a failed save deletes the
  // file again.
  const bool existed = ::access(file.c_str(), F_OK) == 0;
  UniverseStore::Opened opened = UniverseStore::Open(file, incoming.sectors, true);
  if (!opened.store) return said = opened.why, 1;
  UniverseStore& store = *opened.store;
  // A file held by another program opens read-only, and `note` carries the reason.
  if (store.ReadOnly()) return said = opened.note, 1;
  // Sectors are never renumbered. A 5000-sector universe refuses a file decoded for 1000.
  if (store.Sectors() != incoming.sectors) {
    said = file + ": the universe has " + std::to_string(store.Sectors()) + " sectors, the file " +
           std::to_string(incoming.sectors) + "; nothing imported";
    return 1;
  }
  UniverseMap map;
  std::string why;
  if (!store.Load(map, why)) return said = file + ": " + why, 1;
  // The merge works on the loaded copy, so the stored file is untouched until SaveAll succeeds as
  // one transaction.
  MergeUniverse(map, incoming);
  if (!store.SaveAll(map, why)) {
    said = file + ": " + why + "; nothing imported";
    if (!existed) {
      // The file this import made holds nothing: it goes again.
      opened.store.reset();
      for (const char* end : {"", "-wal", "-shm"}) ::unlink((file + end).c_str());
    }
    return 1;
  }
  return 0;
}

// The size of the universe a file's facts are merged into: the database's
// when it exists, else what the file needs.
int TargetSize(const std::string& file, int fallback) {
  // Opened only to read the size. The store is released on return, before the import opens the
  // file again.
  UniverseStore::Opened opened = UniverseStore::Open(file, 0, false);
  return opened.store ? opened.store->Sectors() : fallback;
}

int ImportTwx(const std::string& file, const std::string& in, std::string& said) {
  std::string bytes, why;
  if (!ReadWhole(in, bytes, why)) return said = why, 1;
  const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  UniverseMap incoming;
  const int size = TargetSize(file, 0);
  if (!DecodeTwx(data, size, incoming, why)) return said = in + ": " + why + "; nothing imported", 1;
  const int code = MergeIntoUniverse(file, incoming, said);
  if (code == 0) said = "Imported " + in + " into " + file;
  return code;
}

// A warp report: each line a sector and its warps ("   1    2    3", "  12    0"
// for none).
int ImportSct(const std::string& file, const std::string& in, std::string& said) {
  std::string bytes, why;
  if (!ReadWhole(in, bytes, why)) return said = why, 1;
  const int known = TargetSize(file, 0);
  // With no database yet, the map takes the largest size allowed, so every sector number up to
  // kUniverseMaxSectors passes Valid while the report is read.
  UniverseMap incoming(known > 0 ? known : kUniverseMaxSectors);
  std::istringstream lines(bytes);
  std::string line;
  int number = 0, highest = 0;
  const std::int64_t now = NowSeconds();
  while (std::getline(lines, line)) {
    ++number;
    // CR is stripped for CRLF files. Blank lines are skipped but still counted, so the line
    // numbers in errors match the file.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    std::vector<int> numbers;
    // The first number is the sector and the rest are its warps. One bad row refuses the whole
    // import.
    if (!ReadInterrogationWarpRow(line, numbers, kMaxWarpsPerSector) || numbers.empty() ||
        !incoming.Valid(numbers[0])) {
      said = in + ": line " + std::to_string(number) + " is not a warp report line; nothing imported";
      return 1;
    }
    const int s = numbers[0];
    incoming[s].explored = true;
    for (std::size_t i = 1; i < numbers.size(); ++i) {
      // 0 stands for "no warps": "  12    0" marks sector 12 explored and adds nothing.
      if (numbers[i] == 0) continue;
      if (!AddWarp(incoming, s, numbers[i], now)) {
        said = in + ": line " + std::to_string(number) + " names a warp outside the universe; nothing imported";
        return 1;
      }
      highest = std::max(highest, numbers[i]);
    }
    // highest covers both sectors and warp targets, so a report with a warp to 1200 from sector 40
    // gives a new universe of 1200.
    highest = std::max(highest, s);
  }
  if (known == 0) {
    // A new universe is as large as the report shows, and no smaller than
    // the game makes them.
    UniverseMap sized(std::max(highest, 1000));
    for (int s = 1; s <= sized.sectors; ++s) sized[s] = std::move(incoming[s]);
    incoming = std::move(sized);
  }
  const int code = MergeIntoUniverse(file, incoming, said);
  if (code == 0) said = "Imported " + in + " into " + file;
  return code;
}

int ImportCapture(const std::string& file, const std::string& in, std::string& said) {
  std::string bytes, why;
  if (!ReadWhole(in, bytes, why)) return said = why, 1;
  // The size of a capture's universe cannot be read from the capture, so the database must already
  // exist.
  UniverseStore::Opened opened = UniverseStore::Open(file, 0, false);
  if (!opened.store) return said = opened.why + " (an import of a capture needs the universe made first)", 1;
  if (opened.store->ReadOnly()) return said = opened.note, 1;
  UniverseMap map;
  if (!opened.store->Load(map, why)) return said = file + ": " + why, 1;
  // Everything the session showed is written at once: all or nothing.
  UniverseFeed feed(map, nullptr);
  GameTextLines lines(feed, true);
  // Every byte of the capture is stamped with the same time, in milliseconds.
  const std::int64_t nowMs = NowSeconds() * 1000;
  lines.Bytes(bytes, nowMs);
  lines.Finish(nowMs);
  if (!opened.store->SaveAll(map, why)) return said = file + ": " + why + "; nothing imported", 1;
  said = "Imported the session in " + in + " into " + file;
  return 0;
}

// Graphviz lays the picture out; it is run with an argument vector, no
// shell between.
int RunDot(const std::string& dotFile, const std::string& out, int sectors, std::string& said) {
  const std::string output = "-o" + out;
  // Large universes need the force-directed layout to finish at all.
  const char* layout = sectors > 2000 ? "-Ksfdp" : "-Kdot";
  const std::array<const char*, 6> argv = {"dot", layout, "-Tsvg", output.c_str(), dotFile.c_str(), nullptr};
  const pid_t child = ::fork();
  if (child < 0) return said = std::string("cannot start Graphviz: ") + std::strerror(errno), 1;
  if (child == 0) {
    // The child's stdin and stdout go to /dev/null while stderr is kept. execvp searches PATH for
    // "dot".
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
    }
    ::execvp(argv[0], const_cast<char* const*>(argv.data()));
    // Exit status 127 from the child is what the parent reads as "dot not installed".
    _exit(127);
  }
  int status = 0;
  // The wait is retried when interrupted, so the status read belongs to the finished child.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    return said = "Graphviz's dot is not installed (scripts/setup.sh installs it)", 1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return said = "Graphviz could not draw " + out, 1;
  return 0;
}

}  // namespace

std::string UniverseFileWord(std::span<const std::string> words) {
  // The i + 1 bound ignores a trailing "--universe" that has no file after it; {"export-twx",
  // "--universe"} gives an empty name.
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == "--universe") return words[i + 1];
  return {};
}

std::vector<std::string> WithoutUniverseWord(std::span<const std::string> words) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--universe") {
      // Skips the file word as well. Every "--universe" pair is removed, not only the first.
      ++i;
      continue;
    }
    out.push_back(words[i]);
  }
  return out;
}

bool IsUniverseCommand(std::span<const std::string> words) {
  const std::vector<std::string> rest = WithoutUniverseWord(words);
  if (rest.empty()) return false;
  for (std::string_view c : kCommands)
    if (rest[0] == c) return true;
  return false;
}

int RunUniverseCommand(std::span<const std::string> words, std::string& said) {
  const std::string file = UniverseFileWord(words);
  const std::vector<std::string> rest = WithoutUniverseWord(words);
  // Usage errors return 2, apart from the 1 used for failed work.
  if (file.empty()) return said = "which universe? Give --universe FILE", 2;
  // Every command takes exactly one file name after it.
  if (rest.size() != 2) return said = rest[0] + " needs one file name", 2;
  const std::string& command = rest[0];
  const std::string& path = rest[1];
  if (command == "import-twx") return ImportTwx(file, path, said);
  if (command == "import-sct") return ImportSct(file, path, said);
  if (command == "import-capture") return ImportCapture(file, path, said);

  std::unique_ptr<UniverseStore> store;
  UniverseMap map;
  std::string why;
  // Exports never create a universe; a missing database is refused here.
  if (!LoadExisting(file, store, map, why)) return said = why, 1;
  if (command == "export-twx") {
    // The exchange file is stamped with the current time.
    const std::vector<std::uint8_t> bytes = EncodeTwx(map, NowSeconds());
    if (!WriteWhole(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why))
      return said = why, 1;
    said = "Exported " + std::to_string(map.sectors) + " sectors to " + path;
    return 0;
  }
  const std::string dot = UniverseDot(map);
  if (command == "export-dot") {
    if (!WriteWhole(path, dot, why)) return said = why, 1;
    said = "Wrote the known warps to " + path;
    return 0;
  }
  // export-svg: the graph handed to Graphviz through a file of its own.
  const std::string dotFile = path + ".dot.part";
  if (!WriteWhole(dotFile, dot, why)) return said = why, 1;
  const int code = RunDot(dotFile, path, map.sectors, said);
  ::unlink(dotFile.c_str());
  if (code == 0) said = "Drew the known universe in " + path;
  return code;
}

}  // namespace corvane
