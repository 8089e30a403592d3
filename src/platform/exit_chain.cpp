#include "platform/exit_chain.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace corvane {
namespace {

struct Hook {
  ExitHookFn fn = nullptr;
  void* context = nullptr;
};

constexpr int kMaxHooks = 16;
Hook hooks[kMaxHooks];
int hookCount = 0;
volatile std::sig_atomic_t pendingSignal = 0;
// The handler writes a byte here, so that a wait that began just before
// the signal still wakes (a flag alone would be seen only at its end).
int wakeRead = -1;
int wakeWrite = -1;
bool exiting = false;
std::string exitMessage;
bool atexitInstalled = false;

void RunChainAtExit() { RunExitChain(); }

void OnTerminationSignal(int sig) { NoteTerminationSignal(sig); }

void DrainWakePipe() {
  if (wakeRead < 0) return;
  char buffer[64];
  while (::read(wakeRead, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

void AddExitHook(ExitHookFn fn, void* context) {
  if (!atexitInstalled) {
    std::atexit(RunChainAtExit);
    atexitInstalled = true;
  }
  if (hookCount < kMaxHooks) hooks[hookCount++] = Hook{fn, context};
}

void RemoveExitHook(ExitHookFn fn, void* context) {
  for (int i = 0; i < hookCount; ++i) {
    if (hooks[i].fn == fn && hooks[i].context == context) {
      for (int j = i; j + 1 < hookCount; ++j) hooks[j] = hooks[j + 1];
      --hookCount;
      return;
    }
  }
}

void RunExitChain() {
  // Each hook is taken off before it runs, so a hook that fails or exits
  // again never runs twice.
  while (hookCount > 0) {
    Hook h = hooks[--hookCount];
    h.fn(h.context);
  }
}

void InstallTerminationHandlers() {
  if (wakeRead < 0) {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      wakeRead = fds[0];
      wakeWrite = fds[1];
    }
  }
  struct sigaction sa {};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking poll() returns with EINTR
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);  // a dropped connection is seen as EPIPE
}

void NoteTerminationSignal(int sig) {
  pendingSignal = sig;
  if (wakeWrite >= 0) {
    int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite, &byte, 1);
    errno = saved;
  }
}

bool TerminationRequested() { return pendingSignal != 0; }
int TerminationSignal() { return pendingSignal; }
void ClearTerminationRequest() {
  pendingSignal = 0;
  DrainWakePipe();
}
int TerminationFd() { return wakeRead; }

void ExitIfTerminationRequested() {
  if (pendingSignal != 0 && !exiting) ExitProgram(128 + pendingSignal);
}

void SetExitMessage(std::string text) { exitMessage = std::move(text); }

void ExitProgram(int code) {
  // The hooks may pump the line or wait; none of that starts a second exit.
  exiting = true;
  RunExitChain();
  if (!exitMessage.empty()) {
    std::fputs(exitMessage.c_str(), stderr);
    std::fflush(stderr);
  }
  std::exit(code);
}

void RunTimeError(const std::string& what) {
  SetExitMessage("Corvane: run-time error: " + what + "\n");
  ExitProgram(2);
}

}  // namespace corvane
