// A visit to one port, its two haggles, and the move to the other port.
#include <string>

#include "core/events.h"
#include "core/terminal.h"
#include "macros/trade.h"
#include "macros/trade_display.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

constexpr int kBeforePortMs = 1000;
constexpr int kBeforeTradeMs = 500;
constexpr int kAfterOfferMs = 1000;
constexpr int kBeforeMoveMs = 1000;

const std::string kQuestion = "?";

void Send(MacroWait& w, std::string_view text) { SendString(w.t.serial, text); }

void SendNumber(MacroWait& w, std::int64_t n) { Send(w, std::to_string(n) + "\r"); }

// Waits until the macro stops or the test holds for a handed-over line.
template <typename Test>
bool WaitUntil(MacroWait& w, Test test) {
  while (w.Next(kQuestion))
    if (test()) return true;
  return false;
}

char Letter(const PortType& type, int product) {
  if (product < 1 || static_cast<std::size_t>(product) > type.size()) return '\0';
  return type[static_cast<std::size_t>(product - 1)];
}

// Stops the macro because the game refused: the attention tune plays.
void Refused(MacroWait& w) {
  w.running = false;
  AlertTune(w.t);
}

// Step 3 of a haggle: the offer for the port's price, taking the offer
// prompt's suggested amount as the price when it is more than twice the
// price read. False when the macro stopped meanwhile.
bool PrepareOffer(MacroWait& w, HaggleState& h, const HaggleTerms& terms) {
  std::int32_t suggested = 0;
  for (;;) {
    ComputeOffer(h, terms, w.WordIs(2, "final"));
    if (suggested >= 1) return true;
    if (!WaitUntil(w, [&] { return w.LastIs(kQuestion); })) return false;
    suggested = ParseDigits(w.SecondLast());
    if (!SuggestionReplacesPrice(h.portPrice, suggested)) return true;
    h.portPrice = suggested;
  }
}

enum class Outcome { Stopped, Closed };

// The offers of one haggle until the port takes one (Closed), refuses or
// the user stops the macro (Stopped). The words of the port's price line
// are current on entry.
Outcome Haggle(MacroWait& w, HaggleState& h, const HaggleTerms& terms) {
  const TradeSettings& settings = w.t.trade;
  while (!h.closed && w.running) {
    h.portPrice = ParseDigits(w.Word(5));
    if (!PrepareOffer(w, h, terms)) return Outcome::Stopped;
    SendNumber(w, h.offer);
    Pause(w.t, kAfterOfferMs);
    WaitUntil(w, [&] {
      return w.LastIs("credits.") || w.WordIs(1, "<P-Probe") || w.SecondLastIs("experience") ||
             w.WordIs(4, "credits") || w.LastIs("interested.");
    });
    if (!w.running) return Outcome::Stopped;
    if (w.LastIs("interested.")) {
      Refused(w);
      return Outcome::Stopped;
    }
    if (w.LastIs("credits.")) {
      OnCounterOffer(h, terms, ParseDigits(w.Word(5)), settings.deltaOffer);
      continue;
    }
    h.closed = true;
    DealClose close;
    close.probeReport = w.WordIs(1, "<P-Probe");
    close.probeRatio = FindProbeRatio(w.words);
    close.experience = w.SecondLastIs("experience");
    close.experienceFromOne = w.ThirdLastIs("1");
    close.creditsReport = w.WordIs(4, "credits");
    OnDealClosed(h, terms, close, settings.deltaPsp);
  }
  return h.closed ? Outcome::Closed : Outcome::Stopped;
}

// The port sells product ProductOf(fifth word) to the ship.
void BuyHaggle(MacroWait& w, const PortType& type, PortTerms& terms, const HoldPlan& holdPlan,
               int& promptsDone) {
  int p = ProductOf(w.Word(5));
  if (Letter(type, p) != 'S') {
    Send(w, "0\r");
    ++promptsDone;
    return;
  }
  SendNumber(w, holdPlan[static_cast<std::size_t>(p)]);
  HaggleTerms haggleTerms = TermsFor(terms, HaggleSide::Buy, p);
  ShowTerms(w.t, HaggleSide::Buy, p, haggleTerms.ratio, haggleTerms.factor);

  if (!WaitUntil(w, [&] { return w.LastIs("many.") || w.LastIs("credits."); })) return;
  if (w.LastIs("many.")) {
    Refused(w);
    return;
  }
  HaggleState h{.side = HaggleSide::Buy};
  if (Haggle(w, h, haggleTerms) == Outcome::Closed) ++promptsDone;
}

// The port buys product ProductOf(fifth word) from the ship.
void SellHaggle(MacroWait& w, const PortType& type, PortTerms& terms, int& promptsDone,
                bool& soldHere) {
  int p = ProductOf(w.Word(5));
  if (Letter(type, p) != 'B') {
    Send(w, "0\r");
    return;
  }
  Send(w, "\r");  // the game's suggested quantity: all we carry
  HaggleTerms haggleTerms = TermsFor(terms, HaggleSide::Sell, p);
  ShowTerms(w.t, HaggleSide::Sell, p, haggleTerms.ratio, haggleTerms.factor);

  if (!WaitUntil(w, [&] { return w.LastIs("credits."); })) return;
  HaggleState h{.side = HaggleSide::Sell};
  if (Haggle(w, h, haggleTerms) == Outcome::Closed) {
    soldHere = true;
    ++promptsDone;
  }
}

}  // namespace

bool NameNeedsEnter(std::string_view name) {
  return name.size() < 3 || (name.size() == 3 && name.front() == '1');
}

void VisitPort(MacroWait& w, const PortType& type, int sellsHere, PortTerms& terms,
               const HoldPlan& holdPlan, int promptsExpected) {
  Pause(w.t, kBeforePortMs);
  if (!w.running) return;
  Send(w, "P");
  if (!WaitUntil(w, [&] { return w.LastIs(kQuestion); })) return;
  Pause(w.t, kBeforeTradeMs);
  Send(w, "T");
  bool soldHere = false;
  int promptsDone = 0;
  do {
    if (!WaitUntil(w, [&] { return w.SecondLastIs("sell") || w.SecondLastIs("buy"); })) return;
    // The first prompt asks to buy: nothing was carried in, so only the
    // port's own goods are left to answer.
    if (!soldHere && w.SecondLastIs("buy") && sellsHere < promptsExpected)
      promptsExpected = sellsHere;
    if (w.SecondLastIs("buy") && w.running) BuyHaggle(w, type, terms, holdPlan, promptsDone);
    if (w.SecondLastIs("sell") && w.running) SellHaggle(w, type, terms, promptsDone, soldHere);
  } while (promptsDone < promptsExpected && w.running);
}

void MoveToPort(MacroWait& w, std::string_view name) {
  ShowTradeTitle(w.t);
  while (w.Next(kQuestion)) {
    if (w.SecondLastIs("buy")) Send(w, "0\r");  // the port still offers goods
    if (w.LastIs("=Help)?")) break;
  }
  Pause(w.t, kBeforeMoveMs);
  if (!w.running) return;
  Send(w, name);
  if (NameNeedsEnter(name)) Send(w, "\r");
  WaitUntil(w, [&] { return w.LastIs("=Help)?"); });
}

}  // namespace corvane
