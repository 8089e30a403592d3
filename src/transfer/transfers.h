#pragma once
// The transfers behind the PgDn and PgUp menus. Each runs to its end in
// the transfer window, asking for the file name or pattern first (not the
// ZMODEM download: the sender names the files), and ends with its result
// message and the beeps.

namespace corvane {

struct Terminal;

void XmodemReceive(Terminal& t);
void XmodemSend(Terminal& t, unsigned lineSpeed);
// batch false: one file whose name the user gives (1K XMODEM, YMODEM).
void YmodemReceive(Terminal& t, bool batch);
void YmodemSend(Terminal& t, unsigned lineSpeed, bool batch);
// Also started by itself when the other side begins a ZMODEM send.
void ZmodemReceive(Terminal& t);
// Every file that matches a name or pattern, in one batch.
void ZmodemSend(Terminal& t, unsigned lineSpeed);

}  // namespace corvane
