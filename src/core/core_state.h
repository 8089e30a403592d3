#pragma once
// The terminal core's own state: the loop's flags, the port settings and
// the external program path.

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

struct CoreState {
  bool TerminalRunning = true;
  std::uint8_t ReceiveMask = 255;
  bool LocalEcho = false;
  bool InputLineMode = false;
  bool DebugMode = false;

  int PortNumber = 0;
  unsigned LineSpeed = 0;
  std::string ExternalProgramPath;
  bool ExternalPathConfigured = false;

  // The command-line words, as typed.
  std::vector<std::string> commandLine;
  // Set when the game is reached over telnet: no port or speed menus.
  bool telnet = false;
  std::string telnetTarget;  // "host:port"
};

}  // namespace corvane
