#pragma once
// The terminal core's own state: the loop's flags, the port settings and
// the external program path.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/line_watch.h"

namespace corvane {

struct Terminal;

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

  // Subsystems that watch every received byte (capture files) register
  // here; they see the byte after the mask and before the ANSI test, so
  // they receive the ESC of a sequence too.
  std::vector<std::function<void(Terminal&, std::uint8_t)>> receiveHooks;
  // Run once per pass that received nothing (one character of an upload).
  std::vector<std::function<void(Terminal&)>> idleHooks;

  LineWatchState lineWatch;
};

}  // namespace corvane
