#pragma once
// The paired-port trade macro (Alt-T): asks for two ports and their
// patterns, then shuttles between them, selling what it brought and
// buying what the other port wants, haggling over every price, until
// Alt-Q or until the game refuses a quantity or an offer.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "macros/haggle_rule.h"
#include "macros/macro_wait.h"
#include "macros/port_model.h"
#include "macros/trade_run.h"

namespace corvane {

struct Terminal;
struct SectorAnalysisState;

// Holds to buy of products 1..3 (index 0 unused), at whichever port sells
// the product.
using HoldPlan = std::array<std::int32_t, kProductCount + 1>;

// Alt-T. Starts with the ship at port 1 and the game at its command prompt.
void PairTrade(Terminal& t);

// One trading visit at the port the ship is at: "P", "T", then every
// product prompt answered and haggled over. terms are this port's, learned
// in place; w.running is cleared by Alt-Q or a refusal. A quantity the
// game refuses is answered again with what its prompt offers. run, when
// given, is told of the deals and refusals.
void VisitPort(MacroWait& w, const PortType& type, int sellsHere, PortTerms& terms,
               const HoldPlan& holdPlan, int promptsExpected, TradeRun* run = nullptr);

// "P", the port's menu, "T": false when the macro stopped or the game
// refused (no port, no turns).
bool OpenPortTrading(MacroWait& w);
// Waits for the port's next quantity prompt (the line is current then).
// False when the macro stopped, the game refused, or the game went back to
// its command prompt (the port has nothing more to trade this visit).
bool NextProductPrompt(MacroWait& w);

// Waits for the game's command prompt, answering leftover purchase
// questions with 0. False when the macro stopped.
bool BackToCommandPrompt(MacroWait& w);

// Back to the command prompt, then the move to the other port by its name.
void MoveToPort(MacroWait& w, std::string_view name);

// The keys that move the ship to a port named by its sector: Enter only
// while a further digit could still name a sector; a name that is not a
// sector number is typed with Enter.
std::string MoveKeys(SectorAnalysisState& sectors, std::string_view name);

}  // namespace corvane
