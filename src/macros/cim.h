#pragma once
// F5: records the game's screens up to and through the ship computer's
// interrogation mode (its port report "R" and warp report "I") into
// capture file 2, under the preset CIM file name when there is one.

namespace corvane {

struct Terminal;

// Refuses (and sends nothing) while capture file 2 still has a disk file
// attached. Otherwise captures, and saves capture file 2 exactly once,
// whether the run ends normally or by Alt-Q.
void CimCapture(Terminal& t);

}  // namespace corvane
