#pragma once
// The dialing directory as the user sees it: the bottom-row banner of the
// built-in board, the menu of entries, and dialing one of them.

#include <optional>
#include <string>

#include "dialer/dial_directory.h"

namespace corvane {

struct Terminal;

// The menu text of entry `position` (1-based): its number, a blank, the
// name, dots up to the 35th character, then the telephone number.
std::string DialMenuItem(int position, const DialEntry& entry);

// Shows the directory with the pointer on entry `marked` and the bottom
// row describing the entry the pointer is on, and lets the user pick an
// entry: its position (1..count), or 0 after ESC. Enter alone picks the
// marked one. The screen is restored before it returns and double-line
// boxes are selected again.
int ChooseDialEntry(Terminal& t, int marked = 1);

// The entry the last connection was made to (the one that dropped, after
// a drop), or 1 when none is known.
int LastConnectedEntry(const Terminal& t);

// Sends the dial prefix, a blank, the entry's number and CR to the modem
// and flushes, so the command goes out at once.
void SendDialCommand(Terminal& t, int position);

// The entry at a position (1..count).
const DialEntry& EntryAt(const Terminal& t, int position);

// What "name number" the exit banner shows for an entry.
std::string EntryInUse(const DialEntry& entry);

// Gets ready to dial an entry: its telnet address ("host:port"), or ""
// for a modem's number once the port is on the modem's device. Nothing
// when it cannot be dialled (a malformed address, no modem); the terminal
// window then says why.
std::optional<std::string> ReadyToDial(Terminal& t, const DialEntry& entry);

// Shift-F1: pick an entry and dial it once; the modem's answer is left to
// the main loop. A telnet entry is connected once; the terminal window
// says how that went.
void DialOnce(Terminal& t);

}  // namespace corvane
