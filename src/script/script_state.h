#pragma once
// The player's script as the terminal holds it: the engine (made when a
// script is first started), the reader that makes lines of the received
// bytes for it, and a script the command line asked for.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "script/key_texts.h"
#include "script/script_engine.h"
#include "script/script_line_reader.h"

namespace corvane {

struct ScriptState {
  std::unique_ptr<ScriptEngine> engine;
  ScriptLineReader reader;
  std::string folder = "SCRIPTS";
  std::string startPath;  // --script PATH, started with the connection
  bool startPending = false;
  int loginLookedAt = -1;  // the line's open count when the board's login script was last looked for
  ScriptLimits limits;

  // The player's keys that send text, and the pieces still to send after
  // a pause mark (when each is due).
  KeyTexts keys;
  std::deque<std::pair<std::int64_t, std::string>> keyPieces;
  bool keyHookInstalled = false;
};

}  // namespace corvane
