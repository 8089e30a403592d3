#pragma once
// The five on/off settings of the key table. Each shows its new state in
// the status line for one second.

#include <string_view>

namespace corvane {

struct Terminal;

void ToggleStripping(Terminal& t);  // Alt-H: ReceiveMask 255 <-> 127
void ToggleAnsi(Terminal& t);       // Alt-A
void ToggleEcho(Terminal& t);       // Alt-E
void ToggleDebug(Terminal& t);      // Alt-=
void ToggleInputLine(Terminal& t);  // Alt-I

constexpr int kToggleMessageMs = 1000;

}  // namespace corvane
