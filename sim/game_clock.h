#pragma once
// The game's calendar. Time in the universe passes only as players spend
// turns, so a run is the same every time it is replayed.

#include <cstdint>
#include <string>

namespace twsim {

inline constexpr std::int64_t kSecondsPerTurn = 75;

// Seconds since 1970-01-01 of the universe clock after `tick` turns; the
// universe opens at noon on 14 March 2029.
std::int64_t GameSeconds(long tick);

// "12:41:06 PM Wed Mar 14, 2029"
std::string FormatGameTime(std::int64_t seconds);

}  // namespace twsim
