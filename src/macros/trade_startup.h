#pragma once
// Start values of the macros' settings, read once before the main loop.

#include <string>
#include <string_view>

namespace corvane {

struct Terminal;

// The trade settings take their start values and the CIM file name comes
// from line 3 of the configuration file (empty without one).
void InitTradeSettings(Terminal& t);

// The CIM file name a configuration line gives: its last word when its
// first word begins with "CIM" (any case), else "".
std::string CimFileNameFromLine(std::string_view line);

}  // namespace corvane
