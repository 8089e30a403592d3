#include "fakes/virtual_clock.h"

#include <cmath>

#include "platform/exit_chain.h"

namespace corvane {

double VirtualClock::SecondsOfDay() {
  double s = midnightOffset + static_cast<double>(nowMs) / 1000.0;
  return std::fmod(s, 86400.0);
}

void VirtualClock::Wait(std::span<const WaitSource>, int timeoutMs) {
  // As the real clock: a terminating signal ends the program at a wait.
  ExitIfTerminationRequested();
  ++waits;
  nowMs += timeoutMs > 0 ? timeoutMs : 1;
  if (nowMs > limitMs) throw ClockRanOut();
}

void VirtualClock::SetTimeOfDay(int hour, int minute, double second) {
  midnightOffset = hour * 3600.0 + minute * 60.0 + second -
                   static_cast<double>(nowMs) / 1000.0;
}

}  // namespace corvane
