#pragma once
// The explored graph as Graphviz DOT: each known sector with its number and
// port class, two-way warps as one line with arrows at both ends, one-way
// warps as a single arrow; unexplored sectors grey, hostile fighters red.

#include <string>

#include "universe/universe_map.h"

namespace corvane {

std::string UniverseDot(const UniverseMap& map);

}  // namespace corvane
