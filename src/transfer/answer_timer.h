#pragma once
// How long a receiver takes to answer a block, learnt while a send runs,
// and from it how long an unanswered block is waited for before it is
// taken for lost and sent again.
//
// Some receivers (lrzsz's rx and rb among them) empty their input right
// after each answer. Where the line itself adds no delay (a pseudo-
// terminal, a fast local link) the next block can reach such a receiver
// before it has emptied its input, and is thrown away; the receiver then
// sits seconds before it asks again. A block unanswered for several times
// the usual answer time is sent again instead. While answers come in
// time, nothing waits.

#include <cstdint>

namespace corvane::transfer {

class AnswerTimer {
 public:
  // One answer time: from a block's last byte handed to the line to its
  // answer. Only answers to a block sent once are learnt from.
  void Learn(std::int64_t ms);

  // Milliseconds after which an unanswered block is presumed lost; 0
  // while too few answers were seen to tell, or when answers take so
  // long that only the regular wait makes sense.
  int PresumedLostMs() const;

  // How long the line should stay quiet before a block follows an answer
  // that may be repeated (after a block was sent twice, after a NAK, and
  // before EOT): long enough for a receiver to empty its input.
  int SettleMs() const;

 private:
  int samples_ = 0;
  double meanMs_ = 0;
  double deviationMs_ = 0;
};

}  // namespace corvane::transfer
