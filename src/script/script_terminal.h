#pragma once
// The player's scripts in the terminal: the one place the script engine
// meets the program. Received bytes become the engine's lines, its sends
// go to the line, its messages to the screen; Alt-R chooses a script,
// Alt-Q stops it, --script PATH starts one with the connection.

#include <string>
#include <vector>

namespace corvane {

struct Terminal;

// Takes "--script PATH" out of the command-line words (so that no other
// word reader sees the path) and registers the receive and idle hooks.
void InstallScripts(Terminal& t);

// Starts a script (a name in the scripts folder or a path); a script
// already running is stopped first. False when it could not start.
bool StartScript(Terminal& t, const std::string& path);
// Alt-Q: stops the running script and its triggers at once.
void StopScript(Terminal& t);
// Alt-R: lists the scripts folder's scripts, name and first comment line,
// and runs the one chosen.
void ChooseScript(Terminal& t);
bool ScriptRunning(const Terminal& t);

// The scripts of a folder, each "name  first comment line", sorted.
struct ScriptEntry {
  std::string name;
  std::string summary;
};
std::vector<ScriptEntry> ListScripts(const std::string& folder);

}  // namespace corvane
