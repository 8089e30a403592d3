// Alt-T: the dialogue that sets up a pair of ports, and the trading loop.
#include "macros/trade.h"

#include <limits>

#include "core/config.h"
#include "core/line_watch.h"
#include "core/terminal.h"
#include "macros/trade_start.h"
#include "macros/macro_dialogue.h"
#include "macros/trade_display.h"
#include "screen/screen.h"
#include "screen/words.h"

namespace corvane {
namespace {

// The delimiters an answer is split with: blank , : ; BS tab LF CR.
constexpr std::string_view kAnswerDelimiters = " ,:;\b\t\n\r";
constexpr std::int32_t kMaxHolds = std::numeric_limits<std::int32_t>::max();

struct Pair {
  std::string port1Name, port2Name;
  PortType port1Type, port2Type;
  PortPairSummary summary;
  HoldPlan holdPlan{};
  TradeLimits limits;
};

// Writes the question, reads a line and gives its first word ("" for an
// answer without words); nothing when the user left the question.
std::optional<std::string> Ask(Terminal& t, std::string_view question) {
  std::optional<std::string> answer = AskLine(t, question);
  if (!answer) return std::nullopt;
  WordList w;
  if (SplitWords(kAnswerDelimiters, *answer, w) > 0) return w[1];
  return answer;
}

std::optional<PortType> AskPortType(Terminal& t, std::string_view question) {
  std::optional<std::string> answer = Ask(t, question);
  if (!answer) return std::nullopt;
  return PortTypeAnswer(*answer);
}

// Asks until the answer is a whole number from min to max.
std::optional<std::int32_t> AskWholeNumber(Terminal& t, std::string_view question, std::int32_t min) {
  for (;;) {
    std::optional<std::string> answer = Ask(t, question);
    if (!answer) return std::nullopt;
    if (auto n = ParseInteger(*answer, min, kMaxHolds)) return static_cast<std::int32_t>(*n);
  }
}

// A limit of the run: a whole number of at least 1, or nothing for an
// empty answer. Asked again until it is one or the other.
std::optional<std::optional<std::int64_t>> AskLimit(Terminal& t, std::string_view question) {
  for (;;) {
    std::optional<std::string> answer = Ask(t, question);
    if (!answer) return std::nullopt;
    if (answer->empty()) return std::optional<std::int64_t>{};
    if (auto n = ParseInteger(*answer, 1, kMaxHolds)) return std::optional<std::int64_t>{*n};
  }
}

// The run's limits, each skipped with Enter. False when the user left.
bool AskLimits(Terminal& t, TradeLimits& limits) {
  WriteLine(t.screen, " Run limits (Enter: none)");
  auto turns = AskLimit(t, "   Stop after turns: ");
  if (!turns) return false;
  auto credits = AskLimit(t, "   Stop at credits: ");
  if (!credits) return false;
  auto gain = AskLimit(t, "   Stop if a trip earns under: ");
  if (!gain) return false;
  limits = TradeLimits{*turns, *credits, *gain};
  return true;
}

// Position p (1-based) of a type; '\0' past its end.
char LetterAt(const PortType& type, int p) {
  return p >= 1 && static_cast<std::size_t>(p) <= type.size() ? type[static_cast<std::size_t>(p - 1)] : '\0';
}

void SetLetter(PortType& type, int p, char letter) {
  if (LetterAt(type, p) != '\0') type[static_cast<std::size_t>(p - 1)] = letter;
}

// The product is not carried: marks it on both ports and lowers the counts.
void DropProduct(Pair& pair, int p) {
  PortPairSummary& s = pair.summary;
  char a = LetterAt(pair.port1Type, p);
  if (a == 'S') {
    SetLetter(pair.port1Type, p, 'Y');
    --s.port1Sells;
  } else if (a == 'B') {
    SetLetter(pair.port1Type, p, 'X');
    --s.prompts1;
  }
  char b = LetterAt(pair.port2Type, p);
  if (b == 'S') {
    SetLetter(pair.port2Type, p, 'Y');
    --s.port2Sells;
  } else if (b == 'B') {
    SetLetter(pair.port2Type, p, 'X');
    --s.prompts2;
  }
}

// Fills in the even shares of the products one port sells and keeps their
// sum within the total. Gives the sum.
std::int64_t ShareHolds(HoldPlan& plan, const PortType& seller, int sellers, std::int32_t total) {
  std::int64_t sum = 0;
  for (int p = 1; p <= kProductCount; ++p) {
    if (LetterAt(seller, p) != 'S') continue;
    std::int32_t& holds = plan[static_cast<std::size_t>(p)];
    if (holds < 0) holds = total / sellers;
    sum += holds;
  }
  if (sum > total) {
    for (int p = 1; p <= kProductCount; ++p)
      if (LetterAt(seller, p) == 'S') plan[static_cast<std::size_t>(p)] = total / sellers;
  }
  return sum;
}

enum class PairAnswer { Trade, NoProducts, Left };

// The dialogue in its window.
PairAnswer AskPair(Terminal& t, Pair& pair) {
  Screen& s = t.screen;
  std::optional<std::string> name1 = Ask(t, "           Port 1: ");
  std::optional<PortType> type1 = name1 ? AskPortType(t, "      Port 1 Type: ") : std::nullopt;
  std::optional<std::string> name2 = type1 ? Ask(t, "           Port 2: ") : std::nullopt;
  std::optional<PortType> type2 = name2 ? AskPortType(t, "      Port 2 Type: ") : std::nullopt;
  if (!type2) return PairAnswer::Left;
  pair.port1Name = *name1;
  pair.port1Type = *type1;
  pair.port2Name = *name2;
  pair.port2Type = *type2;
  pair.summary = ComparePortTypes(pair.port1Type, pair.port2Type);
  if (pair.summary.traded <= 0) return PairAnswer::NoProducts;

  WriteLine(s, " Num. Products Traded = " + std::to_string(pair.summary.traded));
  const std::optional<std::int32_t> totalAnswer = AskWholeNumber(t, " How many Holds to Trade with : ", 0);
  if (!totalAnswer) return PairAnswer::Left;
  const std::int32_t total = *totalAnswer;

  for (int p = 1; p <= kProductCount; ++p) {
    std::int32_t& plan = pair.holdPlan[static_cast<std::size_t>(p)];
    plan = -1;
    char letter = LetterAt(pair.port1Type, p);
    if (letter == '\0' || letter == 'X' || letter == 'Y') continue;
    std::string question = " How Many Holds For " + std::string(ProductNames[static_cast<std::size_t>(p)]) + ": ";
    // A negative answer asks for the even share.
    const std::optional<std::int32_t> holds =
        AskWholeNumber(t, question, std::numeric_limits<std::int32_t>::min());
    if (!holds) return PairAnswer::Left;
    plan = *holds;
    if (plan == 0) DropProduct(pair, p);
  }
  PortPairSummary& sum = pair.summary;
  if (sum.port1Sells < 1) sum.port1Sells = 1;
  if (sum.port2Sells < 1) sum.port2Sells = 1;
  if (ShareHolds(pair.holdPlan, pair.port1Type, sum.port1Sells, total) == 0) return PairAnswer::NoProducts;
  ShareHolds(pair.holdPlan, pair.port2Type, sum.port2Sells, total);
  if (!AskLimits(t, pair.limits)) return PairAnswer::Left;
  return PairAnswer::Trade;
}

}  // namespace

void PairTrade(Terminal& t) {
  Overlay dialogue = OpenMacroDialogue(t, "");
  MacroWait w(t);
  PortTerms terms1 = StartingTerms(t.trade);
  PortTerms terms2 = terms1;

  Pair pair;
  const PairAnswer answer = AskPair(t, pair);
  if (answer != PairAnswer::Trade) {
    dialogue.Close();
    if (answer == PairAnswer::NoProducts) ShowNoProductsBox(t);
    return;
  }
  dialogue.Close();

  // The ship must be at port 1: docking anywhere else trades at a port
  // the pair does not name, or waits for ever.
  const StartCheck start = AwaitStartSector(t, pair.port1Name, w.running);
  if (!w.running) return;
  if (start.outcome != StartOutcome::AtPort) {
    ShowWrongStartBox(t, start, pair.port1Name);
    return;
  }
  ShowTradeTitle(t);

  TradeRun run;
  run.limits = pair.limits;
  w.watch = [&run](const GameLine& line) { WatchTradeLine(run, line); };
  const PortPairSummary& sum = pair.summary;
  while (w.running) {
    VisitPort(w, pair.port1Type, sum.sells1, terms1, pair.holdPlan, sum.prompts1, &run);
    if (w.running && RunShouldEnd(run, true)) break;
    if (w.running) MoveToPort(w, pair.port2Name);
    if (w.running) VisitPort(w, pair.port2Type, sum.sells2, terms2, pair.holdPlan, sum.prompts2, &run);
    if (w.running && RunShouldEnd(run, false)) break;
    if (w.running) MoveToPort(w, pair.port1Name);
  }
  // A limit ends the run between visits: the port's last questions are
  // answered so that the game is left at its command prompt.
  if (!run.ending.empty()) BackToCommandPrompt(w);
  if (run.ending.empty()) {
    if (!w.refusal.empty()) {
      run.ending = "the game refused";
      run.reason = w.refusal;
    }
    else if (CarrierLost(t))
      run.ending = "the line dropped";
    else
      run.ending = "stopped by the player (Alt-Q or ESC)";
  }
  ShowTradeSummary(t, SummaryLines(run));
}

}  // namespace corvane
