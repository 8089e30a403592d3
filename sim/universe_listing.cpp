/*
 * Writes each sector from 1 to the universe's size as one line, such as "12 3 : 8 40" for a class
 * 3 port, or "12 - : 8 40" where there is no port.
 */
#include "sim/universe_listing.h"

namespace twsim {

std::string UniverseListing(const Universe& universe) {
  std::string out;
  for (int s = 1; s <= universe.Size(); ++s) {
    const Sector& sector = universe.At(s);
    out += std::to_string(s);
    // Special ports print their class as 0, so only a sector without a port gets the dash.
    out += sector.port ? " " + std::to_string(sector.port->portClass) : std::string(" -");
    out += " :";
    for (int w : sector.warps) out += " " + std::to_string(w);
    out += '\n';
  }
  return out;
}

}  // namespace twsim
