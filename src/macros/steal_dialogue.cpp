/*
 * Asks the steal macros' setup questions and checks the port type against a copy of itself that
 * sells Equipment. StartStealDialogue opens the dialogue into the caller's optional, which the
 * caller closes after its later questions unless the port question failed here.
 */
#include "macros/steal_dialogue.h"

#include <limits>
#include <string>

#include "core/config.h"
#include "macros/macro_dialogue.h"
#include "macros/steal_display.h"
#include "screen/words.h"

namespace corvane {
namespace {

constexpr std::string_view kNumberDelimiters = " \t\n\r";

// The number in an answer: its one word, read as a whole decimal number.
std::optional<long> NumberIn(std::string_view answer, long min, long max) {
  WordList w;
  // Exactly one word is taken; none or several give nothing, so AskStealHolds asks again.
  if (SplitWords(kNumberDelimiters, answer, w) != 1) return std::nullopt;
  return ParseInteger(w[1], min, max);
}

}  // namespace

std::optional<StealPort> AskStealPort(Terminal& t, std::string_view question, bool& buysEquipment) {
  // Set first so that a question left with ESC or Alt-Q, which returns before the comparison,
  // brings up no refusal box.
  buysEquipment = true;
  const std::optional<std::string> answer = AskLine(t, question);
  if (!answer) return std::nullopt;
  StealPort port;
  port.type = PortTypeAnswer(*answer);
  // A port that buys Equipment differs from this copy in the third letter only.
  PortType seller = port.type;
  // Example: SBB becomes SBS and differs at Equipment, so traded is 1; SBS stays equal and is
  // refused, as is any type not three letters long, since nothing in it is traded.
  if (seller.size() >= 3) seller[2] = 'S';
  port.summary = ComparePortTypes(port.type, seller);
  buysEquipment = port.summary.traded != 0;
  if (!buysEquipment) return std::nullopt;
  return port;
}

std::optional<std::int32_t> AskStealHolds(Terminal& t) {
  for (;;) {
    const std::optional<std::string> answer = AskLine(t, " How many Holds to Trade with : ");
    if (!answer) return std::nullopt;
    if (auto n = NumberIn(*answer, 1, kMaxStealHolds)) return static_cast<std::int32_t>(*n);
  }
}

std::optional<std::int32_t> AskExperience(Terminal& t) {
  const std::optional<std::string> answer = AskLine(t, "  Your Experience : ");
  if (!answer) return std::nullopt;
  auto n = NumberIn(*answer, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  // An answer that is not one number gives 0, not nothing; only leaving the question gives
  // nothing.
  return n ? static_cast<std::int32_t>(*n) : 0;
}

std::optional<StealPort> StartStealDialogue(Terminal& t, std::string_view heading,
                                            std::string_view typeQuestion, std::optional<Overlay>& dialogue) {
  dialogue.emplace(OpenMacroDialogue(t, heading));
  bool buysEquipment = true;
  auto port = AskStealPort(t, typeQuestion, buysEquipment);
  if (!port) {
    dialogue->Close();
    if (!buysEquipment) ShowNoEquipmentBox(t);
  }
  return port;
}

}  // namespace corvane
