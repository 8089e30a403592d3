// Ether probes: sent along the shortest path to a sector, reporting every
// sector they enter, destroyed by offensive fighters on the way.

#include "sim/game_session.h"
#include "sim/game_text.h"
#include "sim/text_later.h"

namespace twsim {

using namespace text;

// Launching a probe takes two calls. LaunchProbe shows how many probes are aboard and asks for a
// destination. ProbeLine then takes the typed sector, spends one probe and walks the shortest path
// from the ship's sector. It reports and marks explored each sector entered, and stops at the
// first sector holding fighters. With no probes aboard, nothing is asked and nothing is spent.
void GameSession::LaunchProbe() {
  out_ += Banner("Launch Ether Probe");
  out_ += kEol;
  out_ += kGreen;
  if (ship_.probes == 0) {
    out_ += "You do not have any Ether Probes.";
    out_ += kEol;
    out_ += kEol;
    ToCommandPrompt();
    return;
  }
  // The later form counts the probe as already loaded, so 3 aboard reads "2 remaining"; the count
  // itself only drops in ProbeLine.
  if (Later()) {
    out_ += "SubSpace Ether Probe loaded in launch tube, ";
    out_ += kYellow;
    out_ += std::to_string(ship_.probes - 1);
    out_ += kGreen;
    out_ += " remaining.";
  } else {
    out_ += "You have ";
    out_ += kYellow;
    out_ += std::to_string(ship_.probes);
    out_ += kGreen;
    out_ += ship_.probes == 1 ? " Ether Probe aboard." : " Ether Probes aboard.";
  }
  out_ += kEol;
  out_ += Question("Please enter a destination for this probe ");
  BeginLine(Mode::ProbeTarget, 5, true);
}

void GameSession::ProbeLine(const std::string& typed) {
  // Empty or zero input leaves without spending a probe, and so does an invalid sector after its
  // refusal.
  const int target = static_cast<int>(DigitsValue(typed));
  if (target == 0) {
    out_ += kEol;
    ToCommandPrompt();
    return;
  }
  if (!universe_.Valid(target)) {
    Refuse("That sector does not exist.");
    out_ += kEol;
    ToCommandPrompt();
    return;
  }
  --ship_.probes;
  out_ += kEol;
  // Probes fly the plain shortest path: they know nothing of avoids.
  const std::vector<int> path = universe_.ShortestPath(ship_.sector, target);
  // Index 0 is the ship's own sector, so it is never reported or checked; a path of one sector or
  // none goes straight to self-destruct.
  for (std::size_t i = 1; i < path.size(); ++i) {
    const int s = path[i];
    // Read before the flag is set, so the report still calls the sector unexplored on the probe's
    // first visit.
    const bool unexplored = !ship_.IsExplored(s);
    ship_.explored[static_cast<std::size_t>(s)] = true;
    out_ += kLightGreen;
    out_ += "Probe entering sector ";
    out_ += kYellow;
    out_ += ": ";
    out_ += kLightCyan;
    out_ += std::to_string(s);
    out_ += kEol;
    out_ += live_.Sprinkle(SectorText(s, unexplored), chance::kReportLine);
    if (universe_.At(s).fighters > 0) {
      out_ += Warning("Probe Destroyed!");
      out_ += kEol;
      ToCommandPrompt();
      return;
    }
    out_ += kEol;
  }
  out_ += Warning("Probe Self Destructs");
  out_ += kEol;
  ToCommandPrompt();
}

}  // namespace twsim
