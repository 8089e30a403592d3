#pragma once
// One run of the ship computer's course plotter, as the sector macros
// drive it: "F", the starting sector, the destination, then the path the
// computer shows, line by line, until its prompt comes back.

#include <functional>
#include <string>
#include <string_view>

#include "macros/game_lines.h"
#include "macros/macro_wait.h"

namespace corvane {

enum class PlotResult {
  Path,     // the computer showed a path
  NoRoute,  // the computer could not answer (no route, no such sector)
  Stopped,  // the macro stopped (Alt-Q)
};

// Plots from `start` (its keys; "\r" takes the plotter's own offer) to
// `destination`, with the game at the computer prompt. Every line of the
// answer goes to onLine: the lines of the path are PathLine and NumberRow
// lines, anything else is not part of it. The question whether to clear
// the avoids, after a path or after a plot that found none, is answered
// "N" and Enter.
PlotResult PlotCourse(MacroWait& w, std::string_view start, int destination,
                      const std::function<void(const GameLine&)>& onLine);

// " 3 sectors could not be reached " (" 1 sector ...").
std::string UnreachableText(int count);

}  // namespace corvane
