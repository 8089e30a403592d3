#pragma once
// The host's clocks, and the one place the program blocks: poll() on the
// line and the keyboard.

#include "platform/clock.h"

namespace corvane {

class RealClock : public Clock {
 public:
  // Local time of day, with the fraction.
  double SecondsOfDay() override;
  // CLOCK_MONOTONIC.
  std::int64_t NowMs() override;
  // Returns when a source is ready, timeoutMs passed (a negative timeout
  // counts as 0) or a signal interrupted the wait; sources with fd -1 are
  // skipped. The caller looks again at what it waits for. A terminating
  // signal does not return: the program exits through the exit chain.
  void Wait(std::span<const WaitSource> sources, int timeoutMs) override;
  // sched_yield().
  void Yield() override;
};

}  // namespace corvane
