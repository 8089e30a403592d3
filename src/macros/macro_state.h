#pragma once
// What the game macros keep for the whole run besides the trade settings.

#include <string>

namespace corvane {

struct MacroState {
  // The preset name of the CIM capture file (line 3 of the configuration
  // file, "CIM = name"); empty when none is given.
  std::string cimFileName;
};

}  // namespace corvane
