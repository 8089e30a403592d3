#pragma once
// What the steal/sell macros and the CIM capture show: their titles and
// progress in the status line, and their closing and refusal boxes.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

struct Terminal;

// Which macro runs a theft: selects the title shown after it.
enum class StealMode { StealSell = 0, FivePoint = 1, MultiSteal = 2, HalfSteal = 3 };

// The titles the dialogues put up when the macros start.
inline constexpr std::string_view kStealSellTitle =
    "      === ALT S- Tradewars Steal/Sell. ALT Q Quits. ===      ";
inline constexpr std::string_view kFivePointTitle =
    "      === ALT 5- 5 Point Steal/Sell. ALT Q Quits. ===      ";
inline constexpr std::string_view kMultiStealTitle =
    "      === ALT 6 - MultiSteal Steal/Sell. ALT Q Quits. ===      ";
inline constexpr std::string_view kHalfStealTitle =
    "      === ALT 7 - HalfSteal Steal/Sell. ALT Q Quits. ===      ";

// The title shown after each theft.
std::string_view TheftTitle(StealMode mode);

// Text in the status line on a cyan background in the current text
// colour; the terminal window then gets white on black and its cursor.
void ShowStealProgress(Terminal& t, std::string_view text);
// A title in the status line, white on cyan; back to the terminal window
// in white on black.
void ShowStealTitle(Terminal& t, std::string_view title);
// " Delta Holds =  1.50 Best price = 5200" on green, the terminal window's
// colours kept.
std::string FivePointText(double deltaHolds, std::int32_t offer);
void ShowFivePointOffer(Terminal& t, double deltaHolds, std::int32_t offer);

// The closing boxes, 3 seconds each.
void ShowExitingStealBox(Terminal& t);      // " Exiting STEAL Macro ", yellow on blue
void ShowExitingHalfStealBox(Terminal& t);  // " Exiting Half-STEAL Macro "
void ShowNoEquipmentBox(Terminal& t);       // " Equipment is not bought at this port ", white on red
// The CIM capture's refusal, 2 seconds: " Save Open Buffer 2 First! ".
void ShowSaveBufferFirstBox(Terminal& t);

}  // namespace corvane
