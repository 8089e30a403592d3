#pragma once
// What the fuzz targets share: a terminal on fakes (a loop line, a key
// queue, virtual time), a private working directory for the files a target
// makes, and the one way a target reports a broken invariant.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "fakes/fake_terminal.h"

namespace corvane::fuzz {

[[noreturn]] inline void Fail(const char* target, const char* what) {
  std::fprintf(stderr, "%s invariant broken: %s\n", target, what);
  std::abort();
}

// A terminal on fakes with its port open on the loop line.
struct FuzzTerminal : FakeTerminal {
  FuzzTerminal() { OpenLine(); }
};

// Moves into a fresh directory of its own once, so that the files a
// target writes (and names the input chooses) stay there.
inline void EnterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  char pattern[] = "/tmp/corvane-fuzz-XXXXXX";
  if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) Fail("fuzz", "no scratch directory");
  entered = true;
}

// Removes every file the last input left in the scratch directory.
inline void ClearScratchDirectory() {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") ::unlink(name.c_str());
  }
  ::closedir(dir);
}

inline void WriteFile(const char* name, std::span<const std::uint8_t> bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) Fail("fuzz", "cannot write the input file");
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Takes bytes off the front of the input as the target's script asks.
struct Reader {
  std::span<const std::uint8_t> rest;
  bool Empty() const { return rest.empty(); }
  std::uint8_t Byte() {
    if (rest.empty()) return 0;
    std::uint8_t b = rest.front();
    rest = rest.subspan(1);
    return b;
  }
  std::span<const std::uint8_t> Take(std::size_t n) {
    n = std::min(n, rest.size());
    auto taken = rest.first(n);
    rest = rest.subspan(n);
    return taken;
  }
};

}  // namespace corvane::fuzz
