#pragma once
// The dialing directory as the user sees it: the bottom-row banner of the
// built-in board, the menu of entries, and dialing one of them.

#include <string>

#include "dialer/dial_directory.h"

namespace corvane {

struct Terminal;

// The menu text of entry `position` (1-based): its number, a blank, the
// name, dots up to the 35th character, then the telephone number.
std::string DialMenuItem(int position, const DialEntry& entry);

// Shows the directory and lets the user pick an entry: its position
// (1..count), or 0 after ESC. The screen is restored before it returns
// and double-line boxes are selected again.
int ChooseDialEntry(Terminal& t);

// Sends the dial prefix, a blank, the entry's number and CR to the modem
// and flushes, so the command goes out at once.
void SendDialCommand(Terminal& t, int position);

// Shift-F1: pick an entry and dial it once; the modem's answer is left to
// the main loop.
void DialOnce(Terminal& t);

}  // namespace corvane
