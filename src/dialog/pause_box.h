#pragma once
// The "Press ENTER" pause at the foot of the current window.

#include "dialog/dialog.h"

namespace corvane {

// Rows 22 and 23 of the current window; the result is 13 or 27.
int PressEnterPrompt(const Dialog& d);

}  // namespace corvane
