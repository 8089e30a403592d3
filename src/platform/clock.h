#pragma once
// Time of day, a monotonic clock and the one blocking call of the program.

#include <cstdint>
#include <span>

namespace corvane {

struct WaitSource {
  int fd = -1;
  bool forWrite = false;
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Seconds since local midnight, with the fraction.
  virtual double SecondsOfDay() = 0;
  // Milliseconds on a clock that never goes back.
  virtual std::int64_t NowMs() = 0;
  // Blocks until one of the sources is ready or timeoutMs passes. The
  // virtual clock returns at once, having advanced by timeoutMs.
  virtual void Wait(std::span<const WaitSource> sources, int timeoutMs) = 0;
  // Lets another program that is ready to run have the processor before
  // this one goes on; no waiting otherwise. Nothing on the virtual clock.
  virtual void Yield() {}
};

}  // namespace corvane
