#include "platform/child_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/exit_chain.h"

extern char** environ;

namespace corvane {
namespace {

// Ctrl-C and Ctrl-\ reach the whole foreground process group; while the
// child runs they are meant for it, not for this program. A SIGINT sent by
// another program (kill) is still a request to end: the kernel marks one
// typed at the terminal as its own (SI_KERNEL), a process's as sent by a
// user.
void OnInterruptWhileChildRuns(int sig, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_KERNEL) return;
  NoteTerminationSignal(sig);
}

class IgnoreKeyboardSignals {
 public:
  IgnoreKeyboardSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
    sigaction(SIGINT, nullptr, &oldInt_);
    if (oldInt_.sa_handler == SIG_DFL || oldInt_.sa_handler == SIG_IGN) {
      // Nothing here catches termination: a typed Ctrl-C must not end us.
      sigaction(SIGINT, &ignore, nullptr);
    } else {
      struct sigaction fromOthers {};
      fromOthers.sa_sigaction = OnInterruptWhileChildRuns;
      fromOthers.sa_flags = SA_SIGINFO;  // no SA_RESTART: the wait wakes
      sigemptyset(&fromOthers.sa_mask);
      sigaction(SIGINT, &fromOthers, nullptr);
    }
  }
  ~IgnoreKeyboardSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }
  IgnoreKeyboardSignals(const IgnoreKeyboardSignals&) = delete;
  IgnoreKeyboardSignals& operator=(const IgnoreKeyboardSignals&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

struct SpawnSetup {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGHUP, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU})
      sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // The serial line, the capture files, the swap file: none of them is
    // the child's business.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Blocks until the child has ended, passing a terminating signal on to it
// once and killing it when it has not ended kKillGraceMs later; the wait
// status, or nothing when the child could not be waited for. The wait is
// on the child's pidfd and the termination pipe, with a timeout as well,
// so that a signal arriving just before the wait is still passed on.
std::optional<int> WaitForChild(pid_t pid) {
  constexpr int kRecheckMs = 500;
  constexpr int kKillGraceMs = 500;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  std::optional<std::chrono::steady_clock::time_point> killAt;
  bool killed = false;
  int waitStatus = 0;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (TerminationRequested() && !killAt) {
      ::kill(pid, TerminationSignal());
      killAt = now + std::chrono::milliseconds(kKillGraceMs);
    }
    if (killAt && !killed && now >= *killAt) {
      ::kill(pid, SIGKILL);  // it would not end when asked
      killed = true;
    }
    const bool block = pidfd < 0 && (!killAt || killed);
    const pid_t done = ::waitpid(pid, &waitStatus, block ? 0 : WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      if (pidfd >= 0) ::close(pidfd);
      return std::nullopt;
    }
    int timeoutMs = kRecheckMs;
    if (killAt && !killed) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*killAt - now);
      timeoutMs = std::clamp(static_cast<int>(left.count()) + 1, 1, kRecheckMs);
    }
    pollfd p[2] = {{pidfd, POLLIN, 0}, {killAt ? -1 : TerminationFd(), POLLIN, 0}};
    if (!block) ::poll(p, 2, timeoutMs);  // EINTR: a signal; look again
  }
  if (pidfd >= 0) ::close(pidfd);
  return waitStatus;
}

int StatusOf(std::optional<int> waited) {
  if (!waited) return -1;
  const int waitStatus = *waited;
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

}  // namespace

ChildResult RunChildProgram(const std::string& path, const std::vector<std::string>& arguments) {
  ChildResult result;
  if (path.empty()) {
    result.error = "no program named";
    return result;
  }
  std::vector<std::string> words;
  words.push_back(path);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  IgnoreKeyboardSignals keyboardSignals;
  SpawnSetup setup;
  pid_t pid = -1;
  const bool searchPath = path.find('/') == std::string::npos;
  int rc = searchPath
               ? posix_spawnp(&pid, path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ)
               : posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  if (rc != 0) {
    result.error = path + ": " + std::strerror(rc);
    return result;
  }
  result.started = true;

  result.status = StatusOf(WaitForChild(pid));
  return result;
}

}  // namespace corvane
