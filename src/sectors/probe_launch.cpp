/*
 * Launches ether probes to sectors the user lists and gathers what their reports show.
 * EnterTargets reads lines into ProbeTargets through AddTargetLine. Entry ends on an empty line, a
 * line that ends entry, a full list, or Esc and Alt-Q, which throw the list away. Each target is
 * then turned into the keys that type it. Launch sends "E" and the target for every entry and
 * passes each whole report line to ProbeFindings until the command prompt. ProbeLaunch then shows
 * a box each for dead probes, planets and class 0 ports, but only for those that have entries.
 */
#include "sectors/probe_launch.h"

#include <string>
#include <vector>

#include "core/events.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "macros/macro_display.h"
#include "macros/macro_wait.h"
#include "dialog/line_editor.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "sectors/probe_reports.h"
#include "sectors/sector_entry.h"
#include "sectors/probe_targets.h"

namespace corvane {
namespace {

constexpr std::string_view kDelimiters = " \b\t\n\r";
constexpr std::string_view kTitle = " -----====== ALT-L Eprobe Launch;  Alt-Q Quits =====----- ";
constexpr int kCountColumn = 12;
constexpr int kFinalCountMs = 2000;
constexpr int kTargetPauseMs = 1000;
constexpr int kFarewellMs = 2000;

// The entry box; the targets typed, none when the user gave up.
ProbeTargets EnterTargets(Terminal& t) {
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::TerminalNormal);
  SetTextColour(s, colour::LightCyan);
  SetBackground(s, colour::Blue);
  BoxedWindow(s, 10, 5, 45, 20);
  ClearWindow(s);
  WriteLine(s, "Enter Sector Numbers of Probes");
  WriteLine(s, "An Empty Line Quits");
  ProbeTargets targets;
  for (;;) {
    bool left = false;
    const std::string line = EditLine(DialogFor(t), left);
    if (left) {
      // ESC or Alt-Q: no probe is launched, whatever was typed before.
      targets.targets.clear();
      WriteLine(s, "");
      break;
    }
    const TargetLineResult r = AddTargetLine(line, t.sectors, targets);
    // A range line that arrives with the list already full also ends entry, before any count is
    // printed.
    if (r == TargetLineResult::Empty || (r == TargetLineResult::Range && targets.Full())) {
      WriteLine(s, "");
      break;
    }
    // Ignored lines print no count. Any other result prints the running total at kCountColumn on
    // the current row.
    if (r != TargetLineResult::Ignored) {
      GoTo(s, kCountColumn, CursorRow(s));
      WriteLine(s, " Count : " + std::to_string(targets.targets.size()));
    }
    if (r == TargetLineResult::EndsEntry || targets.Full()) break;
  }
  // With no targets it returns at once: no final count and no macro title.
  if (targets.targets.empty()) return targets;
  for (std::string& target : targets.targets) target = TypedTargetKeys(t.sectors, target);
  WriteLine(s, "---------------------");
  WriteLine(s, "Final Count = " + std::to_string(targets.targets.size()));
  Pause(t, kFinalCountMs);
  window.Close();
  ShowMacroTitle(t, kTitle, colour::White, colour::Cyan);
  return targets;
}

void Launch(Terminal& t, const ProbeTargets& targets, ProbeFindings& found) {
  using K = GameLineKind;
  MacroWait w(t, kDelimiters);
  for (const std::string& target : targets.targets) {
    if (!w.running) break;
    found.current = 1;
    // Both the probe prompt and a refusal end with ":". A refusal ends all further launches.
    if (!w.Send("E") || !w.WaitFor({K::ProbeTargetPrompt, K::Refusal}, ":")) break;
    if (w.StopIfRefused()) break;  // no probes left
    if (!w.Pause(kTargetPauseMs) || !w.Send(target)) break;
    while (w.Next("?")) {
      // Only lines that end in a line feed reach Take, so partly received lines and prompts are
      // left out.
      if (w.screen.end == LineEnd::LineFeed) found.Take(w.game);
      if (w.Is(K::CommandPrompt)) break;
    }
  }
}

void ShowSectors(Terminal& t, std::string_view title, const std::vector<int>& sectors,
                 int foreground, int background, int bottom) {
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::TerminalNormal);
  SetTextColour(s, foreground);
  SetBackground(s, background);
  BoxedWindow(s, 10, 5, 45, bottom);
  ClearWindow(s);
  WriteLine(s, title);
  for (int sector : sectors) WriteLine(s, std::to_string(sector));
  WriteLine(s, "-----------------------");
  WriteText(s, "Press ENTER to continue");
  // Any text typed here is thrown away; the line editor only serves to wait for Enter.
  EditLine(DialogFor(t));
}

}  // namespace

void ProbeLaunch(Terminal& t) {
  const ProbeTargets targets = EnterTargets(t);
  if (!targets.targets.empty()) {
    ProbeFindings found;
    Launch(t, targets, found);
    if (!found.destroyed.empty())
      ShowSectors(t, "Probes Died in These Sectors: ", found.destroyed, colour::White, colour::Blue, 20);
    if (!found.planets.empty())
      ShowSectors(t, "Planets Found in These Sectors: ", found.planets, colour::Yellow, colour::Blue, 20);
    const std::vector<int> zero = found.ClassZeroPorts();
    // The class 0 box ends at row 12, so it is shorter than the other two boxes.
    if (!zero.empty()) ShowSectors(t, "Class Zero Ports Found: ", zero, colour::White, colour::Red, 12);
  }
  DrawStatusLine(t.screen);
  ShowMessageBox(t, " Exiting EPROBE Macro ", colour::Yellow, colour::Green, kMessageBoxRow, BoxLineEnd::None,
                 kFarewellMs);
}

}  // namespace corvane
