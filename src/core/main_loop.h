#pragma once
// The terminal itself: received bytes to the window, typed keys to the line,
// extended keys to the key table.

#include <cstdint>

namespace corvane {

struct Terminal;

void MainLoop(Terminal& t);
// One pass: one received byte, or else the quiet pass (the sequence
// timed, the idle hooks, a typed key). True when a byte was handled.
bool MainLoopPass(Terminal& t);
// What the loop does with one received byte (mask, capture, ANSI, window).
void HandleReceivedByte(Terminal& t, std::uint8_t c);
// Reads the scan code and runs the bound feature.
void HandleExtendedKey(Terminal& t);

}  // namespace corvane
