#pragma once
// The waiting primitives. Every wait of the program goes through these: the
// line is pumped, the screen is shown before blocking, and blocking happens
// in the clock's Wait (poll on the line and the keyboard), never in a
// spinning loop.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/clock.h"

#include "platform/clock.h"

namespace corvane {

struct Terminal;

// What the line offers a wait (at most two sources): readable when bytes
// may arrive, writable while output waits to go out.
std::size_t AddLineSources(const Terminal& t, std::span<WaitSource> sources);

// Draws the screen model if it changed and at least ~16 ms passed since
// the last drawing (force: draw now if it changed). Sounds pending bells.
void ShowScreen(Terminal& t, bool force = false);

// Blocks until the line or the keyboard has something or maxMs passes.
// Shows the screen first. `extra` is one more thing to wake for (a
// connection being made).
void IdleWait(Terminal& t, int maxMs = 50, WaitSource extra = {});

// Waits ms milliseconds, pumping the line meanwhile.
void Pause(Terminal& t, int ms);

// Non-blocking: is a key code waiting?
bool KeyWaiting(Terminal& t);

// Waits for a key code; an extended key gives 0, then its scan code.
int ReadKey(Terminal& t);

}  // namespace corvane
