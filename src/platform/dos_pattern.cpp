/*
 * Matches DOS wildcards, maps DOS paths with drive letters onto host directories, and reports free
 * space. MatchesDosPattern splits name and pattern at their last dots and matches each part with
 * MatchPart. ResolveDosPattern and FreeSpaceOfDrive both take a drive's root from DriveRoot.
 */
#include "platform/dos_pattern.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace corvane {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

struct Parts {
  std::string_view base;
  std::string_view extension;
};

// "A.B.TXT" gives base "A.B" and extension "TXT"; no dot gives an empty extension.
Parts SplitAtLastDot(std::string_view s) {
  std::size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) return {s, {}};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

// One part (name or extension) against its pattern, by a table over
// positions so that many stars cost no more than a few.
bool MatchPart(std::string_view text, std::string_view pattern) {
  const std::size_t n = text.size();
  // row[j]: pattern[0..i) matches text[0..j)
  std::vector<char> row(n + 1, 0), next(n + 1, 0);
  row[0] = 1;
  for (char p : pattern) {
    std::fill(next.begin(), next.end(), 0);
    for (std::size_t j = 0; j <= n; ++j) {
      if (p == '*') {
        // A star either matches nothing (row[j]) or also takes text[j-1] (next[j-1]), which is why
        // j must run upward.
        next[j] = row[j] || (j > 0 && next[j - 1]);
      } else if (p == '?') {
        // One character, or none once the text is used up.
        next[j] = (j > 0 && row[j - 1]) || (j == n && row[j]);
      } else {
        next[j] = j > 0 && row[j - 1] && Upper(text[j - 1]) == Upper(p);
      }
    }
    row.swap(next);
  }
  // Example: text FILE, pattern FILE?. After the four letters only row[4] is set; ? at j == n
  // keeps it, so the match holds.
  return row[n] != 0;
}

std::string WithSlashes(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") return true;
  Parts n = SplitAtLastDot(name);
  Parts p = SplitAtLastDot(pattern);
  if (pattern.find('.') == std::string_view::npos) {
    // No dot in the pattern: only names without an extension.
    return name.find('.') == std::string_view::npos && MatchPart(name, pattern);
  }
  return MatchPart(n.base, p.base) && MatchPart(n.extension, p.extension);
}

std::optional<std::string> DriveRoot(char letter) {
  if (!IsLetter(letter)) return std::nullopt;
  std::string variable = "CORVANE_DRIVE_";
  variable.push_back(Upper(letter));
  const char* value = std::getenv(variable.c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

HostPattern ResolveDosPattern(std::string_view dosPath) {
  HostPattern out;
  std::string_view rest = dosPath;
  std::optional<std::string> root;
  // Only a letter plus colon counts as a drive; out.drive is set even when no root is mapped.
  if (rest.size() >= 2 && rest[1] == ':' && IsLetter(rest[0])) {
    out.drive = Upper(rest[0]);
    root = DriveRoot(out.drive);
    rest.remove_prefix(2);
  }
  std::string path = WithSlashes(rest);
  std::size_t slash = path.rfind('/');
  std::string directory;
  if (slash != std::string::npos) {
    // The directory keeps its trailing slash: "GAMES\*.EXE" gives "GAMES/" and pattern "*.EXE".
    directory = path.substr(0, slash + 1);
    out.filePattern = path.substr(slash + 1);
  } else {
    out.filePattern = path;
  }
  if (root) {
    // The drive's current directory is its root: "C:GAMES\" and
    // "C:\GAMES\" are the same place.
    std::string base = *root;
    if (!base.empty() && base.back() != '/') base.push_back('/');
    // Leading slashes are dropped so the rest lands under the root: root /mnt/c with "\GAMES\"
    // gives /mnt/c/GAMES/.
    std::size_t skip = directory.find_first_not_of('/');
    directory = base + (skip == std::string::npos ? std::string() : directory.substr(skip));
  }
  out.directory = directory.empty() ? std::string(".") : directory;
  return out;
}

std::optional<std::uint64_t> FreeSpaceAt(const std::string& path) {
  struct statvfs fs {};
  if (statvfs(path.c_str(), &fs) != 0) return std::nullopt;
  // f_bavail counts blocks available to unprivileged users, in units of f_frsize.
  return static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
}

std::optional<std::uint64_t> FreeSpaceOfDrive(char letter) {
  // Letter 0 or an unmapped drive falls back to the file system of the current directory.
  if (std::optional<std::string> root = DriveRoot(letter)) return FreeSpaceAt(*root);
  return FreeSpaceAt(".");
}

}  // namespace corvane
