#include "sectors/longest_shots.h"

#include <string>

#include "core/events.h"
#include "core/terminal.h"
#include "macros/macro_display.h"
#include "macros/macro_wait.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "sectors/sector_lists.h"

namespace corvane {
namespace {

constexpr std::string_view kDelimiters = " >\b\t\n\r";
constexpr std::string_view kTitle =
    " ===== Finding Longest Eprobe Distances. ALT-Q Quits ===== ";
constexpr int kAvoidsPauseMs = 2500;
constexpr int kShownShots = 12;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kLightRed = 12;

bool WaitFor(MacroWait& w, std::string_view text, const std::string& terminators) {
  while (w.Next(terminators))
    if (w.LastIs(text)) return true;
  return false;
}

bool AnyUnknown(const SectorAnalysisState& s) {
  for (int i = 1; i <= s.UniverseSize; ++i)
    if (s.UnknownSectors[static_cast<std::size_t>(i)]) return true;
  return false;
}

// The light-red sector numbers of one plotted path.
int PathDistance(Terminal& t, MacroWait& w) {
  int distance = 0;
  while (w.Next(" ?")) {
    // Must look at the colours right away: they are those of this word.
    const std::string& first = w.words[1];
    if (!first.empty() && first[0] >= '0' && first[0] <= '9' &&
        ShownInLightRed(t.screen.attribute, t.ansi.PreviousAttribute))
      ++distance;
    if (w.LastIs("Avoids?")) {
      Pause(t, kAvoidsPauseMs);
      SendString(t.serial, "N\r");
    }
    if (w.LastIs("?")) break;
  }
  return distance;
}

void ShowShots(Terminal& t) {
  Screen& s = t.screen;
  const CursorPosition cursor = SaveScreen(s);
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
  WriteText(s, "Press ENTER ");
  for (int key = ReadKey(t); key != kEnter && key != kEscape; key = ReadKey(t)) {
    if (key == 0) ReadKey(t);  // an extended key's scan code
  }
  RestoreScreen(s);
  SelectWindow(s, TerminalWindow);
  SetNormalColours(s);
  GoTo(s, cursor.column, cursor.row);
}

}  // namespace

bool ShownInLightRed(std::uint8_t attribute, std::uint8_t previousAttribute) {
  return (attribute & 0x0F) == kLightRed || (previousAttribute & 0x0F) == kLightRed;
}

void FindLongestShots(Terminal& t) {
  if (!AnyUnknown(t.sectors)) CollectUnknownSectors(t);
  ShowMacroTitle(t, kTitle, colour::White, colour::Green);
  LongestShotList& shots = t.sectors.LongestShots;
  shots.Clear();
  MacroWait w(t, kDelimiters);
  SendString(t.serial, "C");
  WaitFor(w, "?", "?");
  for (int j = 1; j <= t.sectors.UniverseSize && w.running; ++j) {
    if (!t.sectors.UnknownSectors[static_cast<std::size_t>(j)]) continue;
    SendString(t.serial, "F");
    if (!WaitFor(w, "?", "?")) continue;
    SendString(t.serial, "\r");
    if (!WaitFor(w, "sector?", "?")) continue;
    SendString(t.serial, std::to_string(j) + "\r");
    if (!WaitFor(w, "is:", ":")) continue;
    const int distance = PathDistance(t, w);
    if (w.running && distance > 0) shots.Insert(j, distance);
  }
  SendString(t.serial, "Q");
  DrawStatusLine(t.screen);
  ShowShots(t);
}

}  // namespace corvane
