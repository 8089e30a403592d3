#pragma once
// What the trade macro shows: its title and the terms of the current haggle
// in the status line, and the two closing boxes.

#include <string>
#include <vector>

#include "macros/haggle_rule.h"

namespace corvane {

struct Terminal;

inline constexpr std::string_view kTradeTitle =
    "      === ALT T- Tradewars Paired Port Trading. ALT Q Quits. ===      ";

// The title in the status line, white on cyan; back to the terminal
// window in white on black with the cursor where it was.
void ShowTradeTitle(Terminal& t);

// " Buy[Fuel Ore] =  0.960 ■■ Factor[Fuel Ore] =  2.3333": the ratio 6 wide
// with 3 decimals, the factor 7 wide with 4 (cut to fit the status line).
std::string TermsText(HaggleSide side, int product, double ratio, double factor);
// The terms in the status line (buying blue on cyan, selling white on
// green); the terminal window gets its colours and cursor back.
void ShowTerms(Terminal& t, HaggleSide side, int product, double ratio, double factor);

// Yellow on blue for 3 seconds: " Exiting TRADE Macro ".
void ShowExitingBox(Terminal& t);
// The run's summary: yellow on blue over the terminal window for a few
// seconds, then the same lines in the terminal window, where they stay
// for a player who comes back later.
void ShowTradeSummary(Terminal& t, const std::vector<std::string>& lines);
// White on red for 3 seconds: " No products are traded between these two ports ".
void ShowNoProductsBox(Terminal& t);

}  // namespace corvane
