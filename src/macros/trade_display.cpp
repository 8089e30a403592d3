/*
 * Builds and shows what the trade macro puts on screen. The title and the current haggle's terms
 * go to the status line through ShowMacroTitle and WriteStatusLine, and the closing boxes go
 * through ShowMessageBox and ShowLinesBox with fixed display times. TermsText does all the
 * formatting, and ShowTerms only picks the colours by side. The summary appears twice: first in a
 * timed box, then written into the terminal window line by line.
 */
#include "macros/trade_display.h"

#include <cstdio>

#include "macros/macro_display.h"
#include "core/terminal.h"
#include "screen/screen.h"
#include "screen/wrapped_text.h"

namespace corvane {
namespace {

constexpr int kClosingBoxMs = 3000;
constexpr int kSummaryBoxMs = 5000;
// Written twice as the separator between the ratio and the factor in TermsText.
constexpr char kSquare = static_cast<char>(254);

}  // namespace

void ShowTradeTitle(Terminal& t) {
  ShowMacroTitle(t, kTradeTitle, colour::White, colour::Cyan);
}

std::string TermsText(HaggleSide side, int product, double ratio, double factor) {
  const bool buying = side == HaggleSide::Buy;
  std::string_view name = ProductNames[static_cast<std::size_t>(product)];
  char ratioText[64];
  char factorText[64];
  // The widths are minimums, so 0.96 gives " 0.960" and a wider value widens the text; snprintf
  // cuts anything past the buffer size.
  std::snprintf(ratioText, sizeof ratioText, "%6.3f", ratio);
  std::snprintf(factorText, sizeof factorText, "%7.4f", factor);
  std::string text = buying ? " Buy[" : " Sell[";
  text += name;
  text += "] = ";
  text += ratioText;
  text += ' ';
  text += kSquare;
  text += kSquare;
  text += " Factor[";
  text += name;
  text += "] = ";
  text += factorText;
  return text;
}

void ShowTerms(Terminal& t, HaggleSide side, int product, double ratio, double factor) {
  const bool buying = side == HaggleSide::Buy;
  WriteStatusLine(t, TermsText(side, product, ratio, factor),
                  buying ? colour::Blue : colour::White, buying ? colour::Cyan : colour::Green);
}

void ShowExitingBox(Terminal& t) {
  ShowMessageBox(t, " Exiting TRADE Macro ", colour::Yellow, colour::Blue, kMessageBoxRow, BoxLineEnd::CrLf,
                 kClosingBoxMs);
}

void ShowTradeSummary(Terminal& t, const std::vector<std::string>& lines) {
  ShowLinesBox(t, lines, colour::Yellow, colour::Blue, kMessageBoxRow, kSummaryBoxMs);
  Screen& s = t.screen;
  // After the box closes, the same lines go into the terminal window, each indented by one blank
  // and preceded by an empty line, so they stay on screen.
  WriteLine(s, "");
  for (const std::string& line : lines) WriteNotice(s, " " + line, colour::Yellow);
}

void ShowNoProductsBox(Terminal& t) {
  ShowMessageBox(t, " No products are traded between these two ports ", colour::White, colour::Red,
                 kMessageBoxRow, BoxLineEnd::CrLf, kClosingBoxMs);
}

}  // namespace corvane
