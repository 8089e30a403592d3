#pragma once
// The program's entry and exit: start values, port and speed, the port,
// the dialing directory, the banner and status line, the main loop, and
// taking it all down again.

namespace corvane {

struct Terminal;

// Every subsystem's start values, the configuration-dependent ones
// included; puts the serial driver's hook into the exit chain.
void InitialiseState(Terminal& t);
// The start-up steps up to the main loop.
void StartUpSteps(Terminal& t);
// The shut-down steps up to closing the port.
void ShutDownSteps(Terminal& t);
// InitialiseState, StartUpSteps, MainLoop, ShutDownSteps, exit code 0.
[[noreturn]] void StartUp(Terminal& t);

}  // namespace corvane
