#pragma once
// Reading VERADA.LST at start-up and letting it go at shut-down.

#include <string>
#include <string_view>
#include <vector>

#include "dialer/dial_directory.h"

namespace corvane {

struct Terminal;

// Fills the directory from the file's lines (the built-in entry first).
void ParseDialDirectory(const std::vector<std::string>& lines, DialDirectory& d);
// Loads the named file; without it the program ends with exit code 1.
// Sends the init string when there is one and no carrier.
void LoadDialDirectory(Terminal& t, std::string_view fileName);
void ReleaseDialDirectory(Terminal& t);
// Adds the command line's telnet host as an entry of its own unless an
// entry already names it.
void AddCommandLineHost(DialDirectory& d, std::string_view target);
// The position (1..count) of the first entry that reaches target
// ("host:port") over telnet; 0 when none does.
int TelnetEntryPosition(const DialDirectory& d, std::string_view target);

}  // namespace corvane
