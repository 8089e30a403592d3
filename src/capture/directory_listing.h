#pragma once
// Alt-F: a directory of the local disk, listed with DOS-style patterns and
// drive letters (see platform/dos_pattern.h for how they map onto the
// host), paged, with the free space of the drive.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct Terminal;

// Asks for a path, lists it and waits for Enter or ESC; the screen and the
// cursor are as before afterwards.
void ListDirectory(Terminal& t);

// The pattern searched for an answer: "*.*" for an empty one, and "*.*"
// appended directly to one without a dot.
std::string DirectoryPattern(std::string_view answer);

// The drive whose free space the listing shows: 0 for the current drive,
// a letter A to J for that drive, nothing for no free-space line.
std::optional<char> FreeSpaceDriveOf(std::string_view pattern);

struct DirectoryEntry {
  std::string name;
  std::uint64_t size = 0;
};

enum class SearchResult { Found, DirectoryNotFound, FileNotFound, UnknownError };

// Every entry matching the pattern, of every kind, in the order the
// directory gives them.
SearchResult SearchDirectory(std::string_view pattern, std::vector<DirectoryEntry>& found);

// One line of the listing (without the line end).
std::string ListingLine(const DirectoryEntry& entry);

}  // namespace corvane
