#pragma once
// The ANSI interpreter of received text. A receiver that takes an ESC while
// ANSI is on calls InterpretEscape, which reads the rest of the sequence
// from the line itself.

#include <cstdint>

namespace corvane {

struct Terminal;

void InterpretEscape(Terminal& t);
// Waits up to `seconds` whole seconds of the time of day for one byte.
bool TimedReceive(Terminal& t, unsigned seconds, std::uint8_t& ch);
void SetCursorLimits(Terminal& t, int minColumn, int minRow, int maxColumn, int maxRow);
int ClampRow(const Terminal& t, int row);
int ClampColumn(const Terminal& t, int column);

}  // namespace corvane
