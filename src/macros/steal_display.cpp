/*
 * Puts the steal macros' texts on screen through the shared status-line and message-box helpers,
 * each function fixing a text, its colours, its row and how long it shows.
 */
#include "macros/steal_display.h"

#include <cstdio>

#include "macros/macro_display.h"
#include "screen/screen.h"

namespace corvane {
namespace {

constexpr int kClosingBoxMs = 3000;
constexpr int kRefusalBoxMs = 2000;
// The refusal stands one row higher than the closing boxes.
constexpr int kRefusalBoxRow = 9;

// Indexed by StealMode's value, so the order must follow the enum: StealSell, FivePoint,
// MultiSteal, HalfSteal.
constexpr std::string_view kTheftTitles[] = {
    "      === ALT S- Tradewars Steal/Sell. ALT Q Quits. ===    ",
    "      === ALT 5- 5 Point Steal/Sell. ALT Q Quits. ===      ",
    "      === ALT 6 - MultiSteal Steal/Sell. ALT Q Quits. ===  ",
    "      === ALT 7 - Half-Steal Steal/Sell. ALT Q Quits. ===  ",
};

}  // namespace

std::string_view TheftTitle(StealMode mode) { return kTheftTitles[static_cast<int>(mode)]; }

void ShowStealProgress(Terminal& t, std::string_view text) {
  ShowMacroTitle(t, text, kKeepTextColour, colour::Cyan);
}

void ShowStealTitle(Terminal& t, std::string_view title) {
  ShowMacroTitle(t, title, colour::White, colour::Cyan);
}

std::string FivePointText(double deltaHolds, std::int32_t offer) {
  char text[96];
  // snprintf cuts a text longer than the 95 characters the buffer holds instead of writing past
  // it.
  std::snprintf(text, sizeof text, " Delta Holds = %5.2f Best price = %d", deltaHolds, static_cast<int>(offer));
  return text;
}

void ShowFivePointOffer(Terminal& t, double deltaHolds, std::int32_t offer) {
  // Called by SellEquipment only when ComputeFivePointOffer reports a first offer.
  WriteStatusLine(t, FivePointText(deltaHolds, offer), kKeepTextColour, colour::Green);
}

void ShowExitingStealBox(Terminal& t) {
  ShowMessageBox(t, " Exiting STEAL Macro ", colour::Yellow, colour::Blue, kMessageBoxRow, BoxLineEnd::CrLf,
                 kClosingBoxMs);
}

void ShowExitingHalfStealBox(Terminal& t) {
  ShowMessageBox(t, " Exiting Half-STEAL Macro ", colour::Yellow, colour::Blue, kMessageBoxRow, BoxLineEnd::CrLf,
                 kClosingBoxMs);
}

// StartStealDialogue shows this after closing the dialogue, when the port type does not buy
// Equipment.
void ShowNoEquipmentBox(Terminal& t) {
  ShowMessageBox(t, " Equipment is not bought at this port ", colour::White, colour::Red, kMessageBoxRow,
                 BoxLineEnd::CrLf, kClosingBoxMs);
}

void ShowSaveBufferFirstBox(Terminal& t) {
  // Set apart from the closing boxes by its row, its 2 seconds and BoxLineEnd::None instead of
  // CrLf.
  ShowMessageBox(t, " Save Open Buffer 2 First! ", colour::Yellow, colour::Magenta, kRefusalBoxRow,
                 BoxLineEnd::None, kRefusalBoxMs);
}

}  // namespace corvane
