#pragma once
// The practice game's universe written out as the truth a client's own map
// is checked against: one line a sector, "SECTOR CLASS : WARP WARP ...",
// CLASS the port's class or "-" where there is no port.

#include <string>

#include "sim/universe.h"

namespace twsim {

std::string UniverseListing(const Universe& universe);

}  // namespace twsim
