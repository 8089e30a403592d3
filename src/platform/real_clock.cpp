#include "platform/real_clock.h"

#include <poll.h>
#include <sched.h>

#include <array>
#include <ctime>
#include <vector>

#include "platform/exit_chain.h"

namespace corvane {

double RealClock::SecondsOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(now.tv_nsec) / 1e9;
}

std::int64_t RealClock::NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void RealClock::Wait(std::span<const WaitSource> sources, int timeoutMs) {
  if (timeoutMs < 0) timeoutMs = 0;
  // The program waits on the line and the keyboard: a few sources at most.
  std::array<pollfd, 8> fixed{};
  std::vector<pollfd> more;
  pollfd* fds = fixed.data();
  if (sources.size() + 1 > fixed.size()) {
    more.resize(sources.size() + 1);
    fds = more.data();
  }
  nfds_t n = 0;
  for (const WaitSource& s : sources) {
    if (s.fd < 0) continue;
    fds[n++] = pollfd{s.fd, static_cast<short>(s.forWrite ? POLLOUT : POLLIN), 0};
  }
  // A terminating signal ends any wait, also one that began just before
  // it came, and the program leaves from here.
  ExitIfTerminationRequested();
  if (TerminationFd() >= 0) fds[n++] = pollfd{TerminationFd(), POLLIN, 0};
  ::poll(fds, n, timeoutMs);
  ExitIfTerminationRequested();
}

void RealClock::Yield() { sched_yield(); }

}  // namespace corvane
