#pragma once
// The screen pieces the sector macros share: a title in the status line,
// the three-line farewell message, and reading a line in a box.

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct Terminal;

// Clears the status line in the given colours and writes text in it; then
// the terminal window is selected in white on black with the cursor where
// it was.
void ShowSectorTitle(Terminal& t, std::string_view text, int foreground, int background);

// Saves the screen; at column 10 of rows 10 to 12 of the terminal window
// writes blanks, the message and blanks in the given colours; waits ms;
// then white on black, the screen and the cursor as they were.
void ShowFarewell(Terminal& t, std::string_view message, int foreground, int background, int ms);

// Reads a line with the line editor and takes it as a whole number; an
// empty line (or ESC) gives nothing, as does text that is not a number.
std::optional<long> ReadWholeNumber(Terminal& t, bool& empty);

}  // namespace corvane
