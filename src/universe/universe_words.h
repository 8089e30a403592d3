#pragma once
// The command-line words that work on a universe database with no terminal
// and no connection: corvane --universe FILE export-twx OUT.twx (and
// import-twx, export-dot, export-svg, import-sct, import-capture).

#include <span>
#include <string>
#include <vector>

namespace corvane {

// The file named by "--universe FILE" among the words; empty when none.
std::string UniverseFileWord(std::span<const std::string> words);
// The words with "--universe FILE" taken out.
std::vector<std::string> WithoutUniverseWord(std::span<const std::string> words);

// Whether the words ask for one of these commands.
bool IsUniverseCommand(std::span<const std::string> words);
// Runs it: 0 on success; `said` is one line for the player either way.
int RunUniverseCommand(std::span<const std::string> words, std::string& said);

}  // namespace corvane
