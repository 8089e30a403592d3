#pragma once
// One player's game on standard input and output, the way a board's SSH
// server runs a door on the session's terminal: keys in from stdin, the
// game's text out on stdout, until the player quits or stdin ends. A
// terminal there is put in raw mode (no echo, no line editing, no
// newline translation) for the game's time and given back after.

#include "sim/live.h"
#include "sim/universe.h"

namespace twsim {

// The exit status: 0 when the player quit or stdin ended, 1 when stdout
// could not be written.
int PlayOnStdio(Universe& universe, LiveOptions live);

}  // namespace twsim
