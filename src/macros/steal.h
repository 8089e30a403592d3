#pragma once
// The steal/sell macros: they work one port that buys Equipment, stealing
// Equipment from it and selling it back, over and over, until Alt-Q, a
// bust, or the port refuses a quantity or an offer.
//   Alt-S StealSell: sells with the trade macro's adaptive haggle.
//   Alt-5 FivePointStealSell: sells with the 5 point haggle.
//   Alt-6 MultiStealSell: sizes the thefts from the player's experience
//         and makes several in a row between sales.
//   Alt-7 HalfSteal: only the planned thefts, once.

#include <cstdint>

#include "macros/five_point_rule.h"
#include "macros/macro_wait.h"
#include "macros/port_model.h"
#include "macros/steal_display.h"
#include "macros/trade.h"

namespace corvane {

struct Terminal;

// The delimiters of a theft's waits: blank, backspace, tab, LF, CR.
constexpr std::string_view kStealDelimiters = " \b\t\n\r";

// One theft of `holds` holds of Equipment at the port the ship is at.
// afterVisit (cleared here) says a selling visit is still ending, so the
// command prompt is awaited first. A bust stops the macro with the alert
// tune. A theft of fewer than one hold is not tried.
void StealEquipment(MacroWait& w, bool& afterVisit, std::int32_t holds, StealMode mode);

// One selling visit with the 5 point haggle: every buy prompt declined,
// Equipment sold, other products kept. memory lasts the macro's run.
void FivePointSell(MacroWait& w, const PortType& type, int sellsHere, FivePointMemory& memory,
                   const HoldPlan& holdPlan, int promptsExpected);

// The key handlers (Alt-S, Alt-5, Alt-6, Alt-7). Each starts with the ship
// at the port and the game at its command prompt.
void StealSell(Terminal& t);
void FivePointStealSell(Terminal& t);
void MultiStealSell(Terminal& t);
void HalfSteal(Terminal& t);

}  // namespace corvane
