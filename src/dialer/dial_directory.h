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
// Beside the built-in entry and the file's, the directory holds the host
// given on the command line when no entry names it, so that it can be
// dialled again after a drop.
constexpr int kDialSlots = kMaxDialEntries + 1;

struct DialDirectory {
  std::string initString;
  std::string dialPrefix = "ATDT";
  std::array<DialEntry, kDialSlots> entries{};
  int count = 0;
  bool loaded = false;
  // Seconds on hook between dial attempts; the settings dialog changes it.
  double DialerDelay = 4.0;
};

// The built-in entry 1: the practice game, where `make run` serves it.
struct BuiltInBoard {
  static constexpr const char* name = "Corvane Practice Port";
  static constexpr const char* number = "telnet://127.0.0.1:2002";
  static constexpr const char* description = "The practice game: make run";
};

// The name the command line's host goes by in the directory.
constexpr const char* kCommandLineHostName = "Command-line host";

}  // namespace corvane
