#pragma once
// F10: screens in a row for the dialer delay, the trade macro's margins,
// trading factor and deltas, and the ZMODEM auto-download switch. Nothing
// is saved on disk.

namespace corvane {

struct Terminal;

void SettingsDialog(Terminal& t);

}  // namespace corvane
