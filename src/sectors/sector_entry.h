#pragma once
// How a sector number is typed to the game. At the command prompt the game
// takes a number by itself as soon as no further digit could name a
// sector of its universe; anything shorter waits for Enter. Every macro
// that sends a sector asks here.

#include <string>

#include "sectors/sector_state.h"

namespace corvane {

// Where the number is typed.
enum class SectorPrompt {
  Command,  // the command prompt, which ends a number by itself
  Line,     // a question that reads a whole line (the ship computer's): Enter always
};

// The universe the Enter rule reckons with: the size given on the command
// line, unless the game has shown a sector above it. The true size is then
// unknown, and any number of fewer than five digits may still go on.
int SectorEntrySize(const SectorAnalysisState& s);

// Whether the game waits for Enter after `sector` typed at the command
// prompt of a universe of `universeSize` sectors: while a further digit
// could still name a sector.
bool SectorNeedsEnter(long sector, long universeSize);

// The keys that type `sector` at a prompt of the kind; a sector above the
// size given is noted as the game's (the user or the game named it).
std::string SectorKeys(SectorAnalysisState& s, int sector, SectorPrompt where);

// A destination typed by the user for a question that reads a line: a
// sector number as SectorKeys types it, anything else as typed, with Enter.
std::string TypedTargetKeys(SectorAnalysisState& s, const std::string& typed);

}  // namespace corvane
