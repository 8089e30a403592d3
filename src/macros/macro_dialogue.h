#pragma once
// The dialogue window the trade and steal/sell macros ask their questions
// in, and the asking.

#include <optional>
#include <string>
#include <string_view>

#include "macros/port_model.h"
#include "screen/overlay.h"

namespace corvane {

struct Terminal;

// Saves the screen and opens the dialogue window, yellow on blue, with the
// heading on a line of its own when there is one. Closing it restores the
// screen as it was before the dialogue, in the terminal window in white
// on black.
Overlay OpenMacroDialogue(Terminal& t, std::string_view heading);

// Writes the question, reads a line with the line editor and ends the
// line on the screen. Gives the line as typed; nothing when the user left
// the question with ESC or Alt-Q (the macro then ends before it sends a
// key).
std::optional<std::string> AskLine(Terminal& t, std::string_view question);

// A port type as answered: one digit stands for its class.
PortType PortTypeAnswer(PortType answer);

}  // namespace corvane
