#pragma once
// The player's script as the terminal holds it: the engine (made when a
// script is first started), the reader that makes lines of the received
// bytes for it, and a script the command line asked for.

#include <memory>
#include <string>

#include "script/script_engine.h"
#include "script/script_line_reader.h"

namespace corvane {

struct ScriptState {
  std::unique_ptr<ScriptEngine> engine;
  ScriptLineReader reader;
  std::string folder = "SCRIPTS";
  std::string startPath;  // --script PATH, started with the connection
  bool startPending = false;
  ScriptLimits limits;
};

}  // namespace corvane
