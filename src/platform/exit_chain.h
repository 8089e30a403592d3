#pragma once
// The exit chain: what must happen however the program ends (Alt-X, a
// run-time error, SIGHUP/SIGINT/SIGTERM). Hooks run last-added first, each
// once. This is process-wide by nature (atexit and signals are), so it is
// the one piece of global state of the program.

#include <string>

namespace corvane {

using ExitHookFn = void (*)(void* context);

void AddExitHook(ExitHookFn fn, void* context);
void RemoveExitHook(ExitHookFn fn, void* context);
// Runs every hook not yet run, newest first.
void RunExitChain();

// Catches HUP, INT and TERM: the handler only records the signal; the
// program leaves through ExitProgram at the next wait (the clocks' Wait,
// the key reads) or the next pump of the line, so a signal is obeyed
// within moments wherever the program is, also under a stream of input.
void InstallTerminationHandlers();
bool TerminationRequested();
// What the handlers do: records sig and wakes the waits. Safe in a signal
// handler of its own (the shell-out's SIGINT handler).
void NoteTerminationSignal(int sig);
int TerminationSignal();
// Forgets a recorded signal (tests).
void ClearTerminationRequest();
// Readable once a terminating signal came (-1 before the handlers are
// installed): every blocking wait includes it.
int TerminationFd();
// Leaves through ExitProgram (code 128 + the signal) when a terminating
// signal came; does nothing once the program is already exiting.
void ExitIfTerminationRequested();

// Printed on standard error once the host terminal has been given back
// (a screen message would vanish with the terminal's alternate screen).
void SetExitMessage(std::string text);

// Runs the exit chain, prints the exit message and ends the process.
[[noreturn]] void ExitProgram(int code);
// A run-time error: reported after the chain has run; exit code 2.
[[noreturn]] void RunTimeError(const std::string& what);

}  // namespace corvane
