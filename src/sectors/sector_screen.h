#pragma once
// What the sector macros' dialogues share: reading a whole number typed in
// the line editor.

#include <optional>
#include <string>

namespace corvane {

struct Terminal;

// Reads a line with the line editor and takes it as a whole number; an
// empty line, ESC or Alt-Q gives nothing (and empty), as does text that is not a number.
std::optional<long> ReadWholeNumber(Terminal& t, bool& empty);

}  // namespace corvane
