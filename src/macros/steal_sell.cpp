// Alt-S and Alt-5: sell the Equipment at the port, steal a load, repeat.
#include <cstdint>

#include "core/terminal.h"
#include "macros/haggle_rule.h"
#include "macros/macro_dialogue.h"
#include "macros/steal.h"
#include "macros/steal_dialogue.h"
#include "screen/screen.h"

namespace corvane {
namespace {

// What AskSetup hands the macro: the checked port and a hold plan with only the Equipment slot, 3,
// filled.
struct StealSetup {
  StealPort port;
  HoldPlan holdPlan{};
};

// The dialogue both macros share. Nothing when the port does not buy
// Equipment (the refusal has been shown).
std::optional<StealSetup> AskSetup(Terminal& t, std::string_view heading, std::string_view title) {
  std::optional<Overlay> dialogue;
  auto port = StartStealDialogue(t, heading, "        Port Type: ", dialogue);
  if (!port) return std::nullopt;
  StealSetup setup{*port, {}};
  const std::optional<std::int32_t> holds = AskStealHolds(t);
  // Closed whether the holds were given or the question left, before the macro's title goes up.
  dialogue->Close();
  if (!holds) return std::nullopt;
  setup.holdPlan[3] = *holds;
  ShowStealTitle(t, title);
  return setup;
}

}  // namespace

void StealSell(Terminal& t) {
  auto setup = AskSetup(t, {}, kStealSellTitle);
  if (!setup) return;
  MacroWait w(t);
  // Built once from t.trade before the loop, so every visit is passed this same variable.
  PortTerms terms = StartingTerms(t.trade);
  const PortPairSummary& sum = setup->port.summary;
  bool afterVisit = false;
  while (w.running) {
    // Each round sells the Equipment carried, then steals the same number of holds, which the next
    // round sells.
    VisitPort(w, setup->port.type, sum.sells1, terms, setup->holdPlan, sum.prompts1);
    afterVisit = true;
    StealEquipment(w, afterVisit, setup->holdPlan[3], StealMode::StealSell);
  }
  ShowExitingStealBox(t);
}

void FivePointStealSell(Terminal& t) {
  auto setup = AskSetup(t, "  5 Pt Steal/Sell:", kFivePointTitle);
  if (!setup) return;
  MacroWait w(t);
  // Kept across every visit of the run, as the terms are for Alt-S.
  FivePointMemory memory;
  const PortPairSummary& sum = setup->port.summary;
  bool afterVisit = false;
  while (w.running) {
    FivePointSell(w, setup->port.type, sum.sells1, memory, setup->holdPlan, sum.prompts1);
    afterVisit = true;
    // The loop ends only when a visit or a theft stops the macro; the closing box follows in every
    // case.
    StealEquipment(w, afterVisit, setup->holdPlan[3], StealMode::FivePoint);
  }
  ShowExitingStealBox(t);
}

}  // namespace corvane
