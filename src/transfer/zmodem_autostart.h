#pragma once
// The ZMODEM auto-download: the opening of a ZMODEM send (its ZRQINIT
// header) is noticed among the bytes the terminal receives, and the main
// loop then runs the download as if PgDn had chosen it.

#include <cstdint>

namespace corvane {

struct Terminal;

// One received byte more of a possible opening "*", ZDLE, "B00" (a hex
// header of type ZRQINIT); true when it completes one. `matched` is the
// watch's state.
bool MatchesZmodemStart(std::uint8_t& matched, std::uint8_t b);

// Registers the watch in the receive path and the start in the main
// loop's quiet passes (once per terminal).
void InstallZmodemAutoStart(Terminal& t);

}  // namespace corvane
