#pragma once
// DOS paths and wildcard patterns on the host's one file tree.
//
// Patterns: "*" matches any run of characters, "?" one character or, at the
// end of the name or extension part, none (so FILE?.TXT matches FILE.TXT as
// on DOS). Name and extension are split at the last dot of each side, so a
// pattern without a dot matches names without one; "*.*" matches every
// name. Letters compare without regard to case.
//
// Drive letters: "X:" at the start names drive X. When the environment
// variable CORVANE_DRIVE_X names a directory, that directory is the drive's
// root (and its current directory); otherwise the drive is the current one:
// the letter and colon are dropped and the rest is a host path. Backslashes
// separate directories like slashes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

bool MatchesDosPattern(std::string_view name, std::string_view pattern);

struct HostPattern {
  char drive = 0;          // the upper-case letter named, or 0
  std::string directory;   // the host directory to search ("." at least)
  std::string filePattern; // what follows the last separator
};

// Where a DOS path or pattern lands on the host.
HostPattern ResolveDosPattern(std::string_view dosPath);

// The host directory standing for drive letter (any case), or nothing when
// the drive is the current one.
std::optional<std::string> DriveRoot(char letter);

// Bytes free for this user on the file system holding path; nothing when
// the system cannot tell.
std::optional<std::uint64_t> FreeSpaceAt(const std::string& path);

// Free space of a drive letter (0: the current drive): its mapped root,
// else the current directory.
std::optional<std::uint64_t> FreeSpaceOfDrive(char letter);

}  // namespace corvane
