#include "sectors/course_plot.h"

#include <string>

namespace corvane {
namespace {

using K = GameLineKind;

constexpr int kAvoidsPauseMs = 2500;

}  // namespace

PlotResult PlotCourse(MacroWait& w, std::string_view start, int destination,
                      const std::function<void(const GameLine&)>& onLine) {
  if (!w.Send("F")) return PlotResult::Stopped;
  if (!w.WaitFor({K::StartSectorPrompt, K::ComputerPrompt}, "?")) return PlotResult::Stopped;
  if (w.Is(K::ComputerPrompt)) return PlotResult::NoRoute;
  if (!w.Send(start)) return PlotResult::Stopped;
  if (!w.WaitFor({K::DestinationPrompt, K::NoSuchSector, K::ComputerPrompt}, "?")) return PlotResult::Stopped;
  if (!w.Is(K::DestinationPrompt)) return PlotResult::NoRoute;
  if (!w.Send(std::to_string(destination) + "\r")) return PlotResult::Stopped;
  // ":" hands the path's heading over at its end, "?" the computer prompt
  // that follows a plot the computer cannot answer.
  if (!w.WaitFor({K::PathHeader, K::NoRoute, K::NoSuchSector, K::ComputerPrompt}, ":?"))
    return PlotResult::Stopped;
  if (!w.Is(K::PathHeader)) {
    if (!w.Is(K::ComputerPrompt)) w.WaitFor({K::ComputerPrompt}, "?");
    return w.running ? PlotResult::NoRoute : PlotResult::Stopped;
  }
  // The path, a whole line at a time, until the computer prompt.
  while (w.Next("?")) {
    if (w.Is(K::ComputerPrompt)) return PlotResult::Path;
    if (w.Is(K::AvoidsPrompt)) {
      if (!w.Pause(kAvoidsPauseMs) || !w.Send("N\r")) break;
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
