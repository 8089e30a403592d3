#pragma once
// F10: four screens in a row for the dialer delay and the trade macro's
// margins, trading factor and deltas. Nothing is saved on disk.

namespace corvane {

struct Terminal;

void SettingsDialog(Terminal& t);

}  // namespace corvane
