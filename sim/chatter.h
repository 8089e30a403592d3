#pragma once
// What other players and the Federation say in a live game, in the game's
// own colours: radio and comm-link messages, hails, ships warping in and
// out, and transmissions whose text stands on a line of its own. The
// texts are chosen to be hard on anything that reads the game's lines:
// they end in "credits.", hold numbers and arrows, ask questions, and
// begin or end with the very words the game's own lines are known by.

#include <string>

#include "sim/game_form.h"
#include "sim/rng.h"

namespace twsim {

// One foreign message, drawn from `rng`: a line (or, for a transmission,
// two), each ended by CR LF. `universeSize` bounds the sector numbers
// mentioned. The later form has the transmissions of today's servers:
// channel, comm-link and private ones, continued ones, the sub-space
// radio's blare, and the lines that end a comm-link.
std::string ForeignMessage(Rng& rng, int universeSize, GameForm form = GameForm::Classic);

}  // namespace twsim
