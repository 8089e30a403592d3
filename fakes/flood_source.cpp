/*
 * Keeps a loop line fed with repeated copies of one piece of text: before each read it queues
 * whole pieces until enough is waiting or the limit is reached.
 */
#include "fakes/flood_source.h"

#include <utility>

namespace corvane {

FloodSource::FloodSource(LoopLine& line, std::string piece, std::size_t limit, std::size_t topUp)
    : line_(line), piece_(std::move(piece)), limit_(limit), topUp_(topUp) {
  line_.beforeRead = [this] { TopUp(); };
}

// The hook is cleared so the line cannot call TopUp on a source that is gone.
FloodSource::~FloodSource() { line_.beforeRead = nullptr; }

void FloodSource::TopUp() {
  if (piece_.empty() || !flowing()) return;
  std::size_t waiting = line_.incoming.size();
  std::size_t added = 0;
  // Only whole pieces are queued, so both topUp and limit can be passed by less than a piece: with
  // topUp 100, a 64-byte piece and nothing waiting, two pieces leave 128 bytes queued.
  while (waiting < topUp_ && fed_ < limit_) {
    line_.Queue(piece_);
    waiting += piece_.size();
    fed_ += piece_.size();
    added += piece_.size();
  }
  if (added > 0 && afterTopUp) afterTopUp(added);
}

}  // namespace corvane
