#pragma once
// F1: the program's keys in three columns over the terminal window, until
// a key is pressed; the screen underneath comes back exactly.

namespace corvane {

struct Terminal;

void ShowHelpScreen(Terminal& t);

}  // namespace corvane
