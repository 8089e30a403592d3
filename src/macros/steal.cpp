// One theft of Equipment, and one selling visit with the 5 point haggle.
#include "macros/steal.h"

#include <array>
#include <string>
#include <utility>

#include "core/events.h"
#include "core/terminal.h"
#include "macros/haggle_rule.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

constexpr int kBeforeKeyMs = 1000;
constexpr int kBeforeOfferMs = 500;
constexpr int kDrainStepMs = 10;

const std::string kQuestion = "?";

using K = GameLineKind;

// Waits for a prompt of the kind, stopping on a refusal; false when the
// macro stopped.
bool WaitForPrompt(MacroWait& w, GameLineKind kind, const std::string& terminators) {
  return w.WaitFor({kind, K::Refusal}, terminators) && !w.StopIfRefused();
}

// Sends keys after the game's customary pause, unless the macro stopped.
bool SendAfterPause(MacroWait& w, std::string_view keys, int ms = kBeforeKeyMs) {
  return w.Pause(ms) && w.Send(keys);
}

// From the port's "R" to the question of how many holds to swipe, in
// whichever of its forms the game puts it: a pause page or the offer of
// instructions (declined), the choice between robbing and stealing
// (stealing), the product (Equipment). True at the swipe question.
bool AnswerThievesQuestions(MacroWait& w) {
  using Answer = std::pair<GameLineKind, std::string_view>;
  constexpr std::array<Answer, 4> kAnswers = {Answer{K::PausePrompt, "\r"}, Answer{K::InstructionsPrompt, "N"},
                                              Answer{K::RobMenuPrompt, "S"}, Answer{K::StealProductPrompt, "3"}};
  // "]" ends a pause page and the instructions question, ")" the choice,
  // "?" the product and the swipe questions.
  while (w.WaitFor({K::PausePrompt, K::InstructionsPrompt, K::RobMenuPrompt, K::StealProductPrompt,
                    K::SwipePrompt, K::Refusal},
                   "])?")) {
    if (w.StopIfRefused()) return false;
    if (w.Is(K::SwipePrompt)) return true;
    for (const Answer& a : kAnswers)
      if (w.Is(a.first) && !SendAfterPause(w, a.second)) return false;
  }
  return false;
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
// The keyboard is read meanwhile: Alt-Q stops a macro whose far end takes
// nothing. False when the macro stopped.
bool DrainSendRing(MacroWait& w) {
  while (w.t.serial.open && !SendRingEmpty(w.t.serial))
    if (!w.Pause(kDrainStepMs)) return false;
  return true;
}

// The 5 point haggle over the Equipment the port asks to buy.
void SellEquipment(MacroWait& w, FivePointMemory& memory, std::int32_t holds, int& promptsDone,
                   bool& soldHere) {
  if (!w.Send("\r")) return;  // the game's suggested quantity: all we carry
  FivePointHaggle h;
  bool closed = false;
  int jokes = 0;
  while (!closed && w.running) {
    if (h.counterPrice < 1 && !w.WaitFor({K::PriceLine, K::FinalOffer, K::Refusal}, kQuestion)) return;
    if (w.StopIfRefused()) return;
    // After a joke the port asks again at the price it named last.
    if (!w.Is(K::AbsurdOffer)) h.portPrice = w.game.number;
    if (ComputeFivePointOffer(memory, h, holds) == FivePointStep::FirstOffer)
      ShowFivePointOffer(w.t, h.deltaHolds, h.offer);
    if (!SendAfterPause(w, std::to_string(h.offer) + "\r", kBeforeOfferMs)) return;
    if (!w.WaitFor({K::PriceLine, K::FinalOffer, K::ProbeEstimate, K::ExperienceAward, K::CreditsReport,
                    K::Refusal, K::AbsurdOffer},
                   kQuestion))
      return;
    if (w.StopIfRefused()) return;
    if (w.Is(K::AbsurdOffer)) {
      // The offer was far off: a new one as after a counter-offer that did
      // not move, a few times; then the macro gives up with the game's words.
      if (++jokes > kAbsurdOfferRetries) {
        w.Refused(w.game.text);
        return;
      }
      OnFivePointCounter(h);
      continue;
    }
    if (w.Is(K::PriceLine) || w.Is(K::FinalOffer)) {
      OnFivePointCounter(h);
      continue;
    }
    closed = true;
    soldHere = true;
    ++promptsDone;
    if (w.Is(K::ProbeEstimate)) OnFivePointSale(memory, h, FindProbeRatio(w.game.words));
    if (w.Is(K::ExperienceAward)) OnFivePointSale(memory, h, 0.99);
    if (w.Is(K::CreditsReport)) OnFivePointSale(memory, h, 0.96);
  }
}

}  // namespace

void StealEquipment(MacroWait& w, bool& afterVisit, std::int32_t holds, StealMode mode) {
  DelimitersFor steal(w, kStealDelimiters);
  if (afterVisit) {
    afterVisit = false;
    // The visit may have ended at the command prompt already.
    if (!w.Is(K::CommandPrompt)) w.WaitFor({K::CommandPrompt}, kQuestion);
  }
  if (!w.running || holds < 1) return;
  if (!w.Pause(kBeforeKeyMs)) return;
  ShowStealProgress(w.t, " Stealing Equipment. ");

  if (!w.Send("P") || !WaitForPrompt(w, K::PortMenuPrompt, kQuestion)) return;
  if (!SendAfterPause(w, "R") || !AnswerThievesQuestions(w)) return;
  if (!SendAfterPause(w, std::to_string(holds) + "\r")) return;
  if (!DrainSendRing(w)) return;

  while (w.Next("!.")) {
    ShowStealProgress(w.t, " Steal Successful? ");
    if (w.Is(K::Busted) || w.Is(K::TheftSuccess) || w.Is(K::ExperienceAward) || w.Is(K::Refusal)) break;
  }
  if (!w.running) return;
  if (w.Is(K::Busted) || w.Is(K::Refusal)) {
    w.Refused(w.game.text);
    return;
  }
  while (w.Next(kQuestion)) {
    ShowStealProgress(w.t, " End of Steal? ");
    if (w.Is(K::CommandPrompt)) break;
  }
  if (w.running) ShowStealTitle(w.t, TheftTitle(mode));
}

void FivePointSell(MacroWait& w, const PortType& type, int sellsHere, FivePointMemory& memory,
                   const HoldPlan& holdPlan, int promptsExpected) {
  (void)type;  // every buy prompt is declined and only Equipment is sold, whatever the port trades
  if (!OpenPortTrading(w)) return;
  bool soldHere = false;
  int promptsDone = 0;
  do {
    if (!NextProductPrompt(w)) return;
    const bool buyPrompt = w.game.way == TradeWay::Buy;
    if (!soldHere && buyPrompt && sellsHere < promptsExpected) promptsExpected = sellsHere;
    if (buyPrompt) {
      if (w.Send("0\r")) ++promptsDone;
    } else if (w.game.product != 3) {
      w.Send("0\r");
    } else {
      SellEquipment(w, memory, holdPlan[3], promptsDone, soldHere);
    }
  } while (promptsDone < promptsExpected && w.running);
}

}  // namespace corvane
