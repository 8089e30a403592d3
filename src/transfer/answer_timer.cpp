#include "transfer/answer_timer.h"

#include <algorithm>
#include <cmath>

namespace corvane::transfer {
namespace {

// Answers seen before a block is ever sent again early.
constexpr int kSamplesNeeded = 4;
// A receiver on a busy machine (or behind a busy telnet server) answers
// late far more often than it throws a block away, and a block sent twice
// costs a quiet wait (block_sender.cpp): below this, late answers would
// set off repeats by the hundred in a large send.
constexpr int kShortestPresumedLostMs = 50;
// Beyond this the line is slow enough that the regular wait serves.
constexpr int kLongestPresumedLostMs = 4000;
constexpr int kShortestSettleMs = 10;

}  // namespace

void AnswerTimer::Learn(std::int64_t ms) {
  double sample = static_cast<double>(std::max<std::int64_t>(ms, 0));
  if (samples_ == 0) {
    meanMs_ = sample;
    deviationMs_ = sample / 2;
  } else {
    // The smoothing a TCP retransmission timer uses.
    deviationMs_ += (std::abs(sample - meanMs_) - deviationMs_) / 4;
    meanMs_ += (sample - meanMs_) / 8;
  }
  ++samples_;
}

int AnswerTimer::PresumedLostMs() const {
  if (samples_ < kSamplesNeeded) return 0;
  double ms = 2 * meanMs_ + 4 * deviationMs_;
  if (ms > kLongestPresumedLostMs) return 0;
  return std::max(kShortestPresumedLostMs, static_cast<int>(std::ceil(ms)));
}

int AnswerTimer::SettleMs() const {
  return std::max(kShortestSettleMs, 2 * PresumedLostMs());
}

}  // namespace corvane::transfer
