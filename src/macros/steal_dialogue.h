#pragma once
// The questions the steal/sell macros ask before they start: the port's
// type (which must buy Equipment), the holds, and the player's experience.

#include <cstdint>
#include <optional>
#include <string_view>

#include "macros/port_model.h"
#include "screen/overlay.h"

namespace corvane {

struct Terminal;

// The port the macro works, compared with one that sells Equipment: only
// Equipment is carried, the other products are marked X or Y.
struct StealPort {
  PortType type;
  PortPairSummary summary;
};

// The most holds a steal macro trades with.
constexpr std::int32_t kMaxStealHolds = 32767;

// Every question gives nothing when the user leaves it with ESC or Alt-Q.

// The whole typed line is the type; one digit stands for its class.
// buysEquipment is false for a port that does not buy Equipment.
std::optional<StealPort> AskStealPort(Terminal& t, std::string_view question, bool& buysEquipment);
// Asked until the answer is a whole number from 1 to kMaxStealHolds.
std::optional<std::int32_t> AskStealHolds(Terminal& t);
// The experience as a whole number; empty or anything else gives 0.
std::optional<std::int32_t> AskExperience(Terminal& t);

// The dialogue's part before the holds: window, heading and port type. On
// a port that does not buy Equipment the dialogue is closed, the refusal
// shown, and nothing is returned; when the user leaves the question, the
// dialogue is closed and nothing is returned.
std::optional<StealPort> StartStealDialogue(Terminal& t, std::string_view heading,
                                            std::string_view typeQuestion, std::optional<Overlay>& dialogue);

}  // namespace corvane
