#pragma once
// Menu entry D of Alt-L: plots a course to every unknown sector and keeps
// the 25 whose paths show the most sectors in light red (the farthest
// probe shots), then shows the best twelve.

#include <cstdint>

namespace corvane {

struct Terminal;

void FindLongestShots(Terminal& t);

// Light red (12) is how the game shows a path's sectors; the attribute in
// force or the one before the latest colour change counts.
bool ShownInLightRed(std::uint8_t attribute, std::uint8_t previousAttribute);

}  // namespace corvane
