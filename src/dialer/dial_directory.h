#pragma once
// The dialing directory read from VERADA.LST at start-up.

#include <string>
#include <vector>

namespace corvane {

struct DialEntry {
  std::string name;
  std::string number;
  // How the board is logged in to, kept beside VERADA.LST in LOGINS (the
  // directory's own lines have no room for them): the user name and the
  // login script that answers the board's prompts; "" when none.
  std::string user{};
  std::string loginScript{};
};

// The directory began as the built-in entry and 14 of the file's; the
// menu scrolls now, so a file may hold many more (imported directories
// run long). Entries past this many are not read.
constexpr int kMaxDialEntries = 999;
// Beside the built-in entry and the file's, the directory holds the host
// given on the command line when no entry names it, so that it can be
// dialled again after a drop.
constexpr int kDialSlots = kMaxDialEntries + 1;

struct DialDirectory {
  std::string initString;
  std::string dialPrefix = "ATDT";
  // entries[0..count-1]; count is always entries.size().
  std::vector<DialEntry> entries{};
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
