#include "macros/trade_startup.h"

#include "core/config.h"
#include "core/terminal.h"
#include "screen/words.h"

namespace corvane {
namespace {
// The configuration file's word delimiters: blank, "=", LF, CR, BS, tab.
constexpr std::string_view kConfigDelimiters = " =\n\r\b\t";
}  // namespace

std::string CimFileNameFromLine(std::string_view line) {
  WordList w;
  if (SplitWords(kConfigDelimiters, line, w) >= 1 && MatchesPrefix(w[1], "CIM")) return w.Last();
  return {};
}

void InitTradeSettings(Terminal& t) {
  t.trade = TradeSettings{};
  t.macros.cimFileName.clear();
  if (auto lines = ReadConfigFile()) t.macros.cimFileName = CimFileNameFromLine((*lines)[2]);
}

}  // namespace corvane
