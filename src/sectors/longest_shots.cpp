/*
 * Finds the unknown sectors whose plotted courses are longest. If no sector is marked unknown, the
 * unknown list is collected first. Then, from the computer prompt, a course is plotted to each
 * unknown sector with "\r" as the start, which takes the plotter's offered start. The sectors on
 * each path's lines are counted, and LongestShots keeps the best of them through Insert. The
 * closing box shows at most twelve entries and the number of sectors that could not be reached.
 */
#include "sectors/longest_shots.h"

#include <string>

#include "core/events.h"
#include "core/terminal.h"
#include "macros/macro_display.h"
#include "macros/macro_wait.h"
#include "screen/overlay.h"
#include "platform/key_codes.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "sectors/course_plot.h"
#include "sectors/sector_lists.h"

namespace corvane {
namespace {

constexpr std::string_view kDelimiters = " >\b\t\n\r";
constexpr std::string_view kTitle =
    " ===== Finding Longest Eprobe Distances. ALT-Q Quits ===== ";
constexpr int kShownShots = 12;

using K = GameLineKind;

bool AnyUnknown(const SectorAnalysisState& s) {
  for (int i = 1; i <= s.UniverseSize; ++i)
    if (s.UnknownSectors[static_cast<std::size_t>(i)]) return true;
  return false;
}

void ShowShots(Terminal& t, int unreachable) {
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::TerminalNormal);
  SetTextColour(s, colour::Yellow);
  SetBackground(s, colour::Red);
  BoxedWindow(s, 5, 5, 45, 22);
  ClearWindow(s);
  WriteLine(s, " The Longest Eprobe Shots Are:");
  const LongestShotList& l = t.sectors.LongestShots;
  for (int i = 1; i <= l.count && i <= kShownShots; ++i) {
    const LongestShot& shot = l.entries[static_cast<std::size_t>(i)];
    WriteLine(s, "Sector " + std::to_string(shot.sector) + " Dist: " + std::to_string(shot.distance));
  }
  WriteLine(s, "-----------------");
  for (std::string_view line : kDistanceCounts) WriteLine(s, line);
  if (unreachable > 0) WriteLine(s, UnreachableText(unreachable));
  WriteText(s, "Press ENTER ");
  // Waits for Enter or Esc. An extended key's second code is read as well, so it cannot end the
  // wait by accident.
  for (int key = ReadKey(t); key != key::Enter && key != key::Esc; key = ReadKey(t)) {
    if (key == key::Extended) ReadKey(t);  // an extended key's scan code
  }
}

}  // namespace

int CourseSectors(std::string_view line) {
  int sectors = 0;
  // Each word that PathSector reads as a sector (a result above 0) adds one, because the
  // comparison's true counts as 1.
  for (std::string_view word : LineWords(line)) sectors += PathSector(word) > 0;
  return sectors;
}

void FindLongestShots(Terminal& t) {
  if (!AnyUnknown(t.sectors)) CollectUnknownSectors(t);
  ShowMacroTitle(t, kTitle, colour::White, colour::Green);
  LongestShotList& shots = t.sectors.LongestShots;
  // The list is cleared so that results from an earlier run do not mix in.
  shots.Clear();
  MacroWait w(t, kDelimiters);
  int unreachable = 0;
  if (w.Send("C")) w.WaitFor({K::ComputerPrompt}, "?");
  for (int j = 1; j <= t.sectors.UniverseSize && w.running; ++j) {
    if (!t.sectors.UnknownSectors[static_cast<std::size_t>(j)]) continue;
    // Every sector the course passes counts, explored or not: in a universe
    // still largely unexplored most of a long course is.
    int distance = 0;
    const PlotResult result = PlotCourse(w, "\r", j, [&](const GameLine& line) {
      if (IsPathPart(line)) distance += CourseSectors(line.text);
    });
    // A stopped plot counts as neither reached nor unreachable, and a path with no sectors counted
    // is not inserted.
    if (result == PlotResult::NoRoute) ++unreachable;
    if (result == PlotResult::Path && distance > 0) shots.Insert(j, distance);
  }
  // Leaves the computer even when the run ended with Alt-Q.
  w.SendToLeave("Q");
  DrawStatusLine(t.screen);
  ShowShots(t, unreachable);
}

}  // namespace corvane
