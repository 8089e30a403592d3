// One theft of Equipment, and one selling visit with the 5 point haggle.
#include "macros/steal.h"

#include <string>

#include "core/events.h"
#include "core/terminal.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

constexpr int kBeforeKeyMs = 1000;
constexpr int kBeforeTradeMs = 500;
constexpr int kBeforeOfferMs = 500;
constexpr int kDrainStepMs = 10;

const std::string kQuestion = "?";

template <typename Test>
bool WaitUntil(MacroWait& w, const std::string& terminators, Test test) {
  while (w.Next(terminators))
    if (test()) return true;
  return false;
}

bool WaitForLast(MacroWait& w, const std::string& terminators, std::string_view prefix) {
  return WaitUntil(w, terminators, [&] { return w.LastIs(prefix); });
}

// Sends text after the game's customary pause, unless the macro stopped.
bool SendAfterPause(MacroWait& w, std::string_view text, int ms = kBeforeKeyMs) {
  Pause(w.t, ms);
  if (!w.running) return false;
  SendString(w.t.serial, text);
  return true;
}

void Refused(MacroWait& w) {
  w.running = false;
  AlertTune(w.t);
}

// The theft's waits split words at backspace too; the selling visits do not.
struct DelimitersFor {
  DelimitersFor(MacroWait& w, std::string_view delimiters) : w(w), saved(w.delimiters) {
    w.delimiters = delimiters;
  }
  ~DelimitersFor() { w.delimiters = saved; }
  DelimitersFor(const DelimitersFor&) = delete;
  DelimitersFor& operator=(const DelimitersFor&) = delete;
  MacroWait& w;
  std::string saved;
};

// Every key of the theft has gone to the line before its outcome is read.
void DrainSendRing(Terminal& t) {
  while (t.serial.open && !SendRingEmpty(t.serial)) Pause(t, kDrainStepMs);
}

// The 5 point haggle over the Equipment the port asks to buy.
void SellEquipment(MacroWait& w, FivePointMemory& memory, std::int32_t holds, int& promptsDone,
                     bool& soldHere) {
  SendString(w.t.serial, "\r");  // the game's suggested quantity: all we carry
  FivePointHaggle h;
  bool closed = false;
  while (!closed && w.running) {
    if (h.counterPrice < 1) {
      if (!WaitUntil(w, kQuestion, [&] { return w.LastIs("many.") || w.LastIs("credits."); })) return;
      if (w.LastIs("many.")) {
        Refused(w);
        return;
      }
    }
    h.portPrice = ParseDigits(w.Word(5));
    if (ComputeFivePointOffer(memory, h, holds) == FivePointStep::FirstOffer)
      ShowFivePointOffer(w.t, h.deltaHolds, h.offer);
    if (!SendAfterPause(w, std::to_string(h.offer) + "\r", kBeforeOfferMs)) return;
    WaitUntil(w, kQuestion, [&] {
      return w.LastIs("credits.") || w.WordIs(1, "<P-Probe") || w.SecondLastIs("experience") ||
             w.WordIs(4, "credits") || w.LastIs("interested.");
    });
    if (!w.running) return;
    if (w.LastIs("interested.")) {
      Refused(w);
      return;
    }
    if (w.LastIs("credits.")) {
      OnFivePointCounter(h);
      continue;
    }
    closed = true;
    soldHere = true;
    ++promptsDone;
    if (w.WordIs(1, "<P-Probe")) OnFivePointSale(memory, h, FindProbeRatio(w.words));
    if (w.SecondLastIs("experience")) OnFivePointSale(memory, h, 0.99);
    if (w.WordIs(4, "credits")) OnFivePointSale(memory, h, 0.96);
  }
}

}  // namespace

void StealEquipment(MacroWait& w, bool& afterVisit, std::int32_t holds, StealMode mode) {
  DelimitersFor steal(w, kStealDelimiters);
  if (afterVisit) {
    afterVisit = false;
    WaitForLast(w, kQuestion, "=Help)?");
  }
  if (!w.running || holds < 1) return;
  Pause(w.t, kBeforeKeyMs);
  ShowStealProgress(w.t, " Stealing Equipment. ");

  if (!SendAfterPause(w, "P", 0)) return;
  WaitForLast(w, kQuestion, "?");
  if (!SendAfterPause(w, "R")) return;
  WaitForLast(w, "]", "[Pause]");
  if (!SendAfterPause(w, "\r")) return;
  WaitForLast(w, ")", "(?=Help)");
  if (!SendAfterPause(w, "S")) return;
  WaitForLast(w, kQuestion, "?");
  if (!SendAfterPause(w, "3")) return;
  WaitForLast(w, kQuestion, "swipe?");
  if (!SendAfterPause(w, std::to_string(holds) + "\r")) return;
  DrainSendRing(w.t);

  while (w.Next("!.")) {
    ShowStealProgress(w.t, " Steal Successful? ");
    if (w.LastIs("Busted!") || w.LastIs("Success!") || w.LastIs("point(s).")) break;
  }
  if (!w.running) return;
  if (w.LastIs("Busted!")) {
    Refused(w);
    return;
  }
  while (w.Next(kQuestion)) {
    ShowStealProgress(w.t, " End of Steal? ");
    if (w.LastIs("=Help)?")) break;
  }
  if (w.running) ShowStealTitle(w.t, TheftTitle(mode));
}

void FivePointSell(MacroWait& w, const PortType& type, int sellsHere, FivePointMemory& memory,
                   const HoldPlan& holdPlan, int promptsExpected) {
  (void)type;  // every buy prompt is declined and only Equipment is sold, whatever the port trades
  if (!SendAfterPause(w, "P")) return;
  if (!WaitForLast(w, kQuestion, "?")) return;
  if (!SendAfterPause(w, "T", kBeforeTradeMs)) return;
  bool soldHere = false;
  int promptsDone = 0;
  do {
    if (!WaitUntil(w, kQuestion, [&] { return w.SecondLastIs("sell") || w.SecondLastIs("buy"); })) return;
    const bool buyPrompt = w.SecondLastIs("buy");
    if (!soldHere && buyPrompt && sellsHere < promptsExpected) promptsExpected = sellsHere;
    if (buyPrompt) {
      SendString(w.t.serial, "0\r");
      ++promptsDone;
    } else if (ProductOf(w.Word(5)) != 3) {
      SendString(w.t.serial, "0\r");
    } else {
      SellEquipment(w, memory, holdPlan[3], promptsDone, soldHere);
    }
  } while (promptsDone < promptsExpected && w.running);
}

}  // namespace corvane
