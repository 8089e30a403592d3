#pragma once
// Dialogs opened by the program's features: drawn on the terminal's screen,
// reading keys with the line pumped meanwhile.

#include "dialog/dialog.h"

namespace corvane {

struct Terminal;

Dialog DialogFor(Terminal& t);

}  // namespace corvane
