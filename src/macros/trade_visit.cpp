// A visit to one port, its two haggles, and the move to the other port.
#include <string>

#include "core/config.h"
#include "core/events.h"
#include "core/terminal.h"
#include "macros/trade.h"
#include "macros/trade_display.h"
#include "sectors/sector_entry.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

constexpr int kBeforePortMs = 1000;
constexpr int kBeforeTradeMs = 500;
constexpr int kAfterOfferMs = 1000;
constexpr int kBeforeMoveMs = 1000;

const std::string kQuestion = "?";

using K = GameLineKind;

bool SendNumber(MacroWait& w, std::int64_t n) { return w.Send(std::to_string(n) + "\r"); }

char Letter(const PortType& type, int product) {
  if (product < 1 || static_cast<std::size_t>(product) > type.size()) return '\0';
  return type[static_cast<std::size_t>(product - 1)];
}

// Step 3 of a haggle: the offer for the port's price, taking the offer
// prompt's suggested amount as the price when it is more than twice the
// price read. False when the macro stopped meanwhile.
bool PrepareOffer(MacroWait& w, HaggleState& h, const HaggleTerms& terms) {
  std::int32_t suggested = 0;
  const bool finalPrice = w.Is(K::FinalOffer);
  for (;;) {
    ComputeOffer(h, terms, finalPrice);
    if (suggested >= 1) return true;
    if (!w.WaitFor({K::OfferPrompt, K::Refusal}, kQuestion) || w.StopIfRefused()) return false;
    suggested = w.game.number;
    if (!SuggestionReplacesPrice(h.portPrice, suggested)) return true;
    h.portPrice = suggested;
  }
}

enum class Outcome { Stopped, Closed };

// The offers of one haggle until the port takes one (Closed), refuses or
// the user stops the macro (Stopped). The port's price line is current on
// entry.
Outcome Haggle(MacroWait& w, HaggleState& h, const HaggleTerms& terms) {
  const TradeSettings& settings = w.t.trade;
  int jokes = 0;
  while (!h.closed && w.running) {
    // After a joke the port asks again at the price it named last.
    if (!w.Is(K::AbsurdOffer)) h.portPrice = w.game.number;
    if (!PrepareOffer(w, h, terms)) return Outcome::Stopped;
    if (!SendNumber(w, h.offer) || !w.Pause(kAfterOfferMs)) return Outcome::Stopped;
    if (!w.WaitFor({K::PriceLine, K::FinalOffer, K::ProbeEstimate, K::ExperienceAward, K::CreditsReport,
                    K::Refusal, K::AbsurdOffer},
                   kQuestion))
      return Outcome::Stopped;
    if (w.StopIfRefused()) return Outcome::Stopped;
    if (w.Is(K::AbsurdOffer)) {
      // The offer was far off: a new one as for a price that did not
      // move, a few times; then the macro gives up with the game's words.
      if (++jokes > kAbsurdOfferRetries) {
        w.Refused(w.game.text);
        return Outcome::Stopped;
      }
      h.portPrice = h.lastPortPrice;
      continue;
    }
    if (w.Is(K::PriceLine) || w.Is(K::FinalOffer)) {
      OnCounterOffer(h, terms, w.game.number, settings.deltaOffer);
      continue;
    }
    h.closed = true;
    DealClose close;
    close.probeReport = w.Is(K::ProbeEstimate);
    close.probeRatio = FindProbeRatio(w.game.words);
    close.experience = w.Is(K::ExperienceAward);
    close.experienceFromOne = close.experience && MatchesPrefix(std::to_string(w.game.number), "1");
    close.creditsReport = w.Is(K::CreditsReport);
    OnDealClosed(h, terms, close, settings.deltaPsp);
  }
  return h.closed ? Outcome::Closed : Outcome::Stopped;
}

enum class Quantity { Agreed, Skipped, Stopped };

// Answers the quantity prompt that is current with `answer` and waits for
// the port's first price. A quantity the game refuses is followed by the
// prompt again, whose bracketed default is what the game would take: that
// is sent when it is at least one unit and less than asked before;
// otherwise the product is passed over with 0 (Skipped). The game's reason
// is kept for the run's summary. A refusal that is not followed by the
// prompt again stops the macro with the reason in its box.
Quantity SettleQuantity(MacroWait& w, std::string answer, TradeRun* run) {
  const int product = w.game.product;
  const TradeWay way = w.game.way;
  std::int64_t asked = answer == "\r" ? -1 : std::stoll(answer);
  for (;;) {
    if (!w.Send(answer)) return Quantity::Stopped;
    if (!w.WaitFor({K::PriceLine, K::FinalOffer, K::Refusal}, kQuestion)) return Quantity::Stopped;
    if (!w.Is(K::Refusal)) return Quantity::Agreed;
    const std::string reason = w.game.text;
    if (run != nullptr) run->lastRefusal = reason;
    if (!w.WaitFor({K::QuantityPrompt, K::CommandPrompt, K::Refusal}, kQuestion)) return Quantity::Stopped;
    // The game went on to the next product, or back to its command
    // prompt: this one cannot be dealt in now. The line stays current for
    // the visit to go on from.
    if (w.Is(K::CommandPrompt) || (w.Is(K::QuantityPrompt) && (w.game.product != product || w.game.way != way)))
      return Quantity::Skipped;
    if (!w.Is(K::QuantityPrompt)) {
      w.Refused(reason);
      return Quantity::Stopped;
    }
    const std::int32_t offered = w.game.number;
    if (offered < 1 || (asked >= 0 && offered >= asked)) {
      if (!w.Send("0\r")) return Quantity::Stopped;
      return Quantity::Skipped;
    }
    if (run != nullptr) ++run->quantitiesRetaken;
    asked = offered;
    answer = std::to_string(offered) + "\r";
  }
}

// The port sells the prompt's product to the ship.
void BuyHaggle(MacroWait& w, const PortType& type, PortTerms& terms, const HoldPlan& holdPlan,
               int& promptsDone, TradeRun* run) {
  int p = w.game.product;
  if (Letter(type, p) != 'S') {
    if (w.Send("0\r")) ++promptsDone;
    return;
  }
  const std::int64_t holds = holdPlan[static_cast<std::size_t>(p)];
  // Nothing planned for it (a share that came to 0): passed over.
  if (holds < 1) {
    if (w.Send("0\r")) ++promptsDone;
    return;
  }
  HaggleTerms haggleTerms = TermsFor(terms, HaggleSide::Buy, p);
  ShowTerms(w.t, HaggleSide::Buy, p, haggleTerms.ratio, haggleTerms.factor);

  const Quantity q = SettleQuantity(w, std::to_string(holds) + "\r", run);
  if (q == Quantity::Skipped) ++promptsDone;
  if (q != Quantity::Agreed) return;
  HaggleState h{.side = HaggleSide::Buy};
  const std::int32_t firstPrice = w.game.number;
  if (Haggle(w, h, haggleTerms) == Outcome::Closed) {
    ++promptsDone;
    if (run != nullptr) RecordDeal(*run, HaggleSide::Buy, firstPrice, h.offer);
  }
}

// The port buys the prompt's product from the ship.
void SellHaggle(MacroWait& w, const PortType& type, PortTerms& terms, int& promptsDone,
                bool& soldHere, TradeRun* run) {
  int p = w.game.product;
  if (Letter(type, p) != 'B') {
    w.Send("0\r");
    return;
  }
  HaggleTerms haggleTerms = TermsFor(terms, HaggleSide::Sell, p);
  ShowTerms(w.t, HaggleSide::Sell, p, haggleTerms.ratio, haggleTerms.factor);

  // The game's suggested quantity: all we carry.
  if (SettleQuantity(w, "\r", run) != Quantity::Agreed) return;
  HaggleState h{.side = HaggleSide::Sell};
  const std::int32_t firstPrice = w.game.number;
  if (Haggle(w, h, haggleTerms) == Outcome::Closed) {
    soldHere = true;
    ++promptsDone;
    if (run != nullptr) RecordDeal(*run, HaggleSide::Sell, firstPrice, h.offer);
  }
}

}  // namespace

std::string MoveKeys(SectorAnalysisState& sectors, std::string_view name) {
  if (const std::optional<long> sector = ParseInteger(name, 1, kLargestSectorNumber))
    return SectorKeys(sectors, static_cast<int>(*sector), SectorPrompt::Command);
  return std::string(name) + "\r";
}

bool OpenPortTrading(MacroWait& w) {
  if (!w.Pause(kBeforePortMs) || !w.Send("P")) return false;
  if (!w.WaitFor({K::PortMenuPrompt, K::Refusal}, kQuestion) || w.StopIfRefused()) return false;
  return w.Pause(kBeforeTradeMs) && w.Send("T");
}

bool NextProductPrompt(MacroWait& w) {
  // A quantity refusal may have left the game's next prompt, or its
  // command prompt, current already.
  if (w.Is(K::QuantityPrompt)) return true;
  if (w.Is(K::CommandPrompt)) return false;
  return w.WaitFor({K::QuantityPrompt, K::Refusal, K::CommandPrompt}, kQuestion) && !w.StopIfRefused() &&
         w.Is(K::QuantityPrompt);
}

void VisitPort(MacroWait& w, const PortType& type, int sellsHere, PortTerms& terms,
               const HoldPlan& holdPlan, int promptsExpected, TradeRun* run) {
  if (!OpenPortTrading(w)) return;
  bool soldHere = false;
  int promptsDone = 0;
  do {
    // The game back at its command prompt: the port has nothing more to
    // trade this visit.
    if (!NextProductPrompt(w)) return;
    const bool buyPrompt = w.game.way == TradeWay::Buy;
    // The first prompt asks to buy: nothing was carried in, so only the
    // port's own goods are left to answer.
    if (!soldHere && buyPrompt && sellsHere < promptsExpected) promptsExpected = sellsHere;
    if (buyPrompt)
      BuyHaggle(w, type, terms, holdPlan, promptsDone, run);
    else
      SellHaggle(w, type, terms, promptsDone, soldHere, run);
  } while (promptsDone < promptsExpected && w.running);
}

bool BackToCommandPrompt(MacroWait& w) {
  while (w.running && !w.Is(K::CommandPrompt)) {
    // A prompt a refused quantity left current is answered first.
    if (!w.Is(K::QuantityPrompt) &&
        (!w.WaitFor({K::QuantityPrompt, K::CommandPrompt, K::Refusal}, kQuestion) || w.StopIfRefused()))
      return false;
    // The port still asks: nothing more is dealt this visit.
    if (w.Is(K::QuantityPrompt) && !w.Send("0\r")) return false;
  }
  return w.running;
}

void MoveToPort(MacroWait& w, std::string_view name) {
  ShowTradeTitle(w.t);
  if (!BackToCommandPrompt(w)) return;
  if (!w.Pause(kBeforeMoveMs)) return;
  if (!w.Send(MoveKeys(w.t.sectors, name))) return;
  w.WaitFor({K::CommandPrompt}, kQuestion);
}

}  // namespace corvane
