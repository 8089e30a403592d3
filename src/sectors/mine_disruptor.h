#pragma once
// Menu entry E of Alt-L: launches a number of mine disruptors into one
// sector, one after another, until the number is reached, the game says
// there are none left, or Alt-Q.

namespace corvane {

struct Terminal;

void MineDisruptorLaunch(Terminal& t);

}  // namespace corvane
