#pragma once
// The dialing directory read from VERADA.LST at start-up.

#include <array>
#include <string>

namespace corvane {

struct DialEntry {
  std::string name;
  std::string number;
};

constexpr int kMaxDialEntries = 15;

struct DialDirectory {
  std::string initString;
  std::string dialPrefix = "ATDT";
  std::array<DialEntry, kMaxDialEntries> entries{};
  int count = 0;
  bool loaded = false;
  // Seconds on hook between dial attempts; the settings dialog changes it.
  double DialerDelay = 4.0;
};

// The built-in entry 1: the program's own default board.
struct BuiltInBoard {
  static constexpr const char* name = "Corvane Practice Port";
  static constexpr const char* number = "127.0.0.1";
  static constexpr const char* description = "The practice game: make run";
};

}  // namespace corvane
