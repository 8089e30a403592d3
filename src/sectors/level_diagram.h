#pragma once
// Alt-W: maps the game's sector graph from a root sector with the ship
// computer (its interrogation report, then the course plotter), computes
// each sector's distance in warps and writes the warp, distance and
// extreme-sector files.

namespace corvane {

struct Terminal;

void LevelDiagram(Terminal& t);

}  // namespace corvane
