/*
 * Checks RealClock against the real system. Wait must return once any listed descriptor is ready
 * in its direction, skip sources whose descriptor is -1, and not block on a negative timeout.
 * SecondsOfDay must match local wall-clock time. A pipe supplies descriptors that are readable
 * after a write, or writable from the start.
 */
#include "platform/real_clock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <ctime>

namespace corvane {
namespace {

// Generous bound: only keeps a broken Wait from hanging the test run.
constexpr int kHangGuardMs = 30'000;

// Owns both ends of a pipe and closes them at scope end.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int readEnd() const { return fds_[0]; }
  int writeEnd() const { return fds_[1]; }

 private:
  int fds_[2] = {-1, -1};
};

TEST(RealClock, WaitReturnsWhenASourceIsReady) {
  RealClock clock;
  Pipe pipe;
  ASSERT_EQ(::write(pipe.writeEnd(), "x", 1), 1);

  std::int64_t start = clock.NowMs();
  WaitSource readable{pipe.readEnd(), false};
  // The bool in WaitSource selects waiting for writability; false here waits for the byte written
  // above.
  clock.Wait(std::span(&readable, 1), kHangGuardMs);
  EXPECT_LT(clock.NowMs() - start, kHangGuardMs) << "returned on the readable pipe";

  start = clock.NowMs();
  // The -1 entry must be ignored rather than failing the wait, and the write end of an almost
  // empty pipe is ready at once.
  const WaitSource sources[] = {{-1, false}, {pipe.writeEnd(), true}};
  clock.Wait(sources, kHangGuardMs);
  EXPECT_LT(clock.NowMs() - start, kHangGuardMs) << "returned on the writable pipe";
}

TEST(RealClock, WaitSkipsAbsentSourcesAndTakesANegativeTimeoutAsZero) {
  RealClock clock;
  const WaitSource none[] = {{-1, false}, {-1, true}};
  clock.Wait(none, 10);
  clock.Wait({}, -5);  // must not mean "forever"
  SUCCEED();
}

TEST(RealClock, SecondsOfDayIsLocalTimeWithTheFraction) {
  RealClock clock;
  double seconds = clock.SecondsOfDay();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  double expected = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  EXPECT_GE(seconds, 0.0);
  EXPECT_LT(seconds, 86400.0);
  double apart = std::fabs(seconds - expected);
  // Near midnight the two readings can lie almost 86400 apart, which also counts as close.
  EXPECT_TRUE(apart < 2.0 || apart > 86400.0 - 2.0) << seconds << " vs " << expected;

  std::int64_t a = clock.NowMs();
  std::int64_t b = clock.NowMs();
  EXPECT_LE(a, b);
}

}  // namespace
}  // namespace corvane
