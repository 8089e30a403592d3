#pragma once
// The four transfers behind the PgDn and PgUp menus. Each runs to its end
// in the transfer window, asking for the file name or pattern first, and
// ends with its result message and the beeps.

namespace corvane {

struct Terminal;

void XmodemReceive(Terminal& t);
void XmodemSend(Terminal& t, unsigned lineSpeed);
// batch false: one file whose name the user gives (1K XMODEM, YMODEM).
void YmodemReceive(Terminal& t, bool batch);
void YmodemSend(Terminal& t, unsigned lineSpeed, bool batch);

}  // namespace corvane
