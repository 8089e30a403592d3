#include "platform/child_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/exit_chain.h"

extern char** environ;

namespace corvane {
namespace {

// Ctrl-C and Ctrl-\ reach the whole foreground process group; while the
// child runs they are meant for it, not for this program.
class IgnoreKeyboardSignals {
 public:
  IgnoreKeyboardSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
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
// once; the wait status, or nothing when the child could not be waited
// for. The wait is on the child's pidfd with a timeout as well, so that a
// signal arriving just before the wait is still passed on.
std::optional<int> WaitForChild(pid_t pid) {
  constexpr int kRecheckMs = 500;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool passedOn = false;
  int waitStatus = 0;
  for (;;) {
    if (TerminationRequested() && !passedOn) {
      ::kill(pid, TerminationSignal());
      passedOn = true;
    }
    const pid_t done = ::waitpid(pid, &waitStatus, pidfd >= 0 ? WNOHANG : 0);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      if (pidfd >= 0) ::close(pidfd);
      return std::nullopt;
    }
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      ::poll(&p, 1, kRecheckMs);  // EINTR: a signal; look again
    }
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
