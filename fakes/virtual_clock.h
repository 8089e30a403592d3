#pragma once
// Virtual time for tests: waiting costs nothing and moves the clock on.

#include <cstdint>
#include <exception>

#include "platform/clock.h"

namespace corvane {

struct ClockRanOut : std::exception {
  const char* what() const noexcept override {
    return "virtual time passed its limit: the program waited forever";
  }
};

class VirtualClock : public Clock {
 public:
  double SecondsOfDay() override;
  std::int64_t NowMs() override { return nowMs; }
  void Wait(std::span<const WaitSource> sources, int timeoutMs) override;

  void Advance(std::int64_t ms) { nowMs += ms; }
  void SetTimeOfDay(int hour, int minute, double second);

  std::int64_t nowMs = 0;
  double midnightOffset = 12 * 3600.0;  // seconds of day at nowMs == 0
  std::int64_t limitMs = 24LL * 3600 * 1000;  // a test that waits this long hangs
  int waits = 0;
};

}  // namespace corvane
