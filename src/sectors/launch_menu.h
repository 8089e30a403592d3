#pragma once
// Alt-L: the menu of the sector operations (probe launch, the unknown and
// extreme sector lists, the longest probe distances, mine disruptors).

namespace corvane {

struct Terminal;

void LaunchMenu(Terminal& t);

}  // namespace corvane
