#pragma once
// Putting a line's question to the player while it opens (a host key to
// trust, a password): the question in the terminal window, the answer on
// the keyboard. A secret answer is never shown, not even as stars, and
// never reaches a capture file: the capture files take only what comes
// off the line.

#include <optional>
#include <string>

#include "platform/line.h"

namespace corvane {

struct Terminal;

// The answer: "y"/"n" for a yes-no question, the typed text otherwise;
// nothing once ESC is pressed.
std::optional<std::string> AskLineQuestion(Terminal& t, const LineQuestion& question);

// Reads a line without showing it: printable characters, Backspace,
// Enter ends, ESC gives nothing.
std::optional<std::string> ReadSecretLine(Terminal& t);

}  // namespace corvane
