#pragma once
// Menu entry A of Alt-L: sends ether probes to the sectors the user lists,
// reads their reports, and shows where probes died, where planets are and
// which ports of class 0 they passed.

namespace corvane {

struct Terminal;

void ProbeLaunch(Terminal& t);

}  // namespace corvane
