#include "sectors/course_plot.h"

#include <string>

#include "core/terminal.h"
#include "sectors/sector_entry.h"

namespace corvane {
namespace {

using K = GameLineKind;

constexpr int kAvoidsPauseMs = 2500;

// The question whether to clear the avoids, answered no.
bool DeclineAvoids(MacroWait& w) { return w.Pause(kAvoidsPauseMs) && w.Send("N\r"); }

// After a plot the computer could not answer: back to its prompt, the
// avoids question on the way declined.
PlotResult AfterNoRoute(MacroWait& w) {
  while (!w.Is(K::ComputerPrompt)) {
    if (!w.WaitFor({K::ComputerPrompt, K::AvoidsPrompt}, "?")) return PlotResult::Stopped;
    if (w.Is(K::AvoidsPrompt) && !DeclineAvoids(w)) return PlotResult::Stopped;
  }
  return PlotResult::NoRoute;
}

}  // namespace

PlotResult PlotCourse(MacroWait& w, std::string_view start, int destination,
                      const std::function<void(const GameLine&)>& onLine) {
  if (!w.Send("F")) return PlotResult::Stopped;
  if (!w.WaitFor({K::StartSectorPrompt, K::ComputerPrompt}, "?")) return PlotResult::Stopped;
  if (w.Is(K::ComputerPrompt)) return PlotResult::NoRoute;
  if (!w.Send(start)) return PlotResult::Stopped;
  if (!w.WaitFor({K::DestinationPrompt, K::NoSuchSector, K::ComputerPrompt}, "?")) return PlotResult::Stopped;
  if (!w.Is(K::DestinationPrompt)) return PlotResult::NoRoute;
  if (!w.Send(SectorKeys(w.t.sectors, destination, SectorPrompt::Line))) return PlotResult::Stopped;
  // ":" hands the path's heading over at its end, "?" the computer prompt
  // that follows a plot the computer cannot answer.
  if (!w.WaitFor({K::PathHeader, K::NoRoute, K::NoSuchSector, K::ComputerPrompt, K::AvoidsPrompt}, ":?"))
    return PlotResult::Stopped;
  if (!w.Is(K::PathHeader)) {
    if (w.Is(K::AvoidsPrompt) && !DeclineAvoids(w)) return PlotResult::Stopped;
    return AfterNoRoute(w);
  }
  // The path, a whole line at a time, until the computer prompt.
  while (w.Next("?")) {
    if (w.Is(K::ComputerPrompt)) return PlotResult::Path;
    if (w.Is(K::AvoidsPrompt)) {
      if (!DeclineAvoids(w)) break;
      continue;
    }
    if (w.screen.end == LineEnd::LineFeed) onLine(w.game);
  }
  return PlotResult::Stopped;
}

std::string UnreachableText(int count) {
  return " " + std::to_string(count) + (count == 1 ? " sector" : " sectors") + " could not be reached ";
}

}  // namespace corvane
