// Alt-6 and Alt-7: thefts sized from the player's experience; Alt-6 sells
// between runs of thefts, Alt-7 makes one run and ends.
#include <cstdio>
#include <string>

#include "core/events.h"
#include "core/terminal.h"
#include "macros/macro_dialogue.h"
#include "macros/steal.h"
#include "macros/steal_dialogue.h"
#include "macros/steal_plan.h"
#include "screen/screen.h"

namespace corvane {
namespace {

constexpr int kPlanShownMs = 2500;

// What AskPlan gathers: the checked port and the plan computed from experience and holds.
struct PlannedSteal {
  StealPort port;
  StealPlan plan;
};

// Writes the plan into the open dialogue and holds it 2.5 seconds so it can be read before AskPlan
// closes the dialogue.
void ShowPlan(Terminal& t, const StealPlan& plan) {
  char text[96];
  std::snprintf(text, sizeof text, " Stealing %3d Holds for ", static_cast<int>(plan.holdsPerTheft));
  WriteLine(t.screen, text);
  WriteLine(t.screen, " " + std::to_string(plan.thefts) + " Consecutive Turns.");
  std::snprintf(text, sizeof text, " Eff = %7.2f holds/turn.", plan.efficiency);
  WriteLine(t.screen, text);
  Pause(t, kPlanShownMs);
}

std::optional<PlannedSteal> AskPlan(Terminal& t, std::string_view heading, std::string_view title) {
  std::optional<Overlay> dialogue;
  auto port = StartStealDialogue(t, heading, "         Port Type: ", dialogue);
  if (!port) return std::nullopt;
  PlannedSteal planned{*port, {}};
  const std::optional<std::int32_t> experience = AskExperience(t);
  // The holds are asked only after an experience answer; leaving either question ends the dialogue
  // with nothing.
  const std::optional<std::int32_t> totalHolds = experience ? AskStealHolds(t) : std::nullopt;
  if (!totalHolds) return std::nullopt;
  planned.plan = PlanThefts(*experience, *totalHolds);
  ShowPlan(t, planned.plan);
  dialogue->Close();
  ShowStealTitle(t, title);
  return planned;
}

}  // namespace

void MultiStealSell(Terminal& t) {
  auto planned = AskPlan(t, "  Multi Steal/Sell: ", kMultiStealTitle);
  if (!planned) return;
  const StealPlan& plan = planned->plan;
  HoldPlan holdPlan{};
  // Slot 3 is Equipment; each visit sells what one run of thefts brings in, e.g. 2 thefts of 50
  // holds make 100.
  holdPlan[3] = plan.holdsPerTheft * plan.thefts;
  MacroWait w(t);
  FivePointMemory memory;
  const PortPairSummary& sum = planned->port.summary;
  bool afterVisit = false;
  // Each round sells first, then sets afterVisit so the run's first theft waits for the command
  // prompt; StealEquipment clears it, so later thefts in the run start at once.
  while (w.running) {
    FivePointSell(w, planned->port.type, sum.sells1, memory, holdPlan, sum.prompts1);
    afterVisit = true;
    for (int i = 0; i < plan.thefts && w.running; ++i)
      StealEquipment(w, afterVisit, plan.holdsPerTheft, StealMode::MultiSteal);
  }
  ShowExitingStealBox(t);
}

void HalfSteal(Terminal& t) {
  auto planned = AskPlan(t, "   Half Steal/Sell: ", kHalfStealTitle);
  if (!planned) return;
  const StealPlan& plan = planned->plan;
  MacroWait w(t);
  // No selling visit comes first and the game is already at its command prompt, so afterVisit
  // stays false and the first theft does not wait.
  bool afterVisit = false;
  for (int i = 0; i < plan.thefts && w.running; ++i)
    StealEquipment(w, afterVisit, plan.holdsPerTheft, StealMode::HalfSteal);
  // Shown however the run ended: every planned theft made, Alt-Q, a bust or a refusal.
  ShowExitingHalfStealBox(t);
}

}  // namespace corvane
