#pragma once
// The title banner shown at start-up.

namespace corvane {

struct Terminal;

// The title on the status line for four seconds (the line pumped
// meanwhile), then an empty terminal window; forgets any saved screens.
void ShowTitleBanner(Terminal& t);

}  // namespace corvane
