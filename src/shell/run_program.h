#pragma once
// Alt-N: another program (a game utility, a shell) run from inside the
// terminal, which comes back afterwards with the line, the screen and the
// capture files as they were.

#include <string>
#include <string_view>

namespace corvane {

struct Terminal;

// Runs the configured program, or asks for one; an empty answer does
// nothing.
void RunExternalProgram(Terminal& t);

// Puts the terminal's state into the swap space already allocated, hands
// the host terminal to the child at path (shownBeforeRun is written there
// first), waits for it, and takes terminal and state back. The child's
// exit status, or -1 when it did not run.
int RunWithSwap(Terminal& t, const std::string& path, std::string_view tail,
                std::string_view shownBeforeRun = {});

}  // namespace corvane
