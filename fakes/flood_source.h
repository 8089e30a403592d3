#pragma once
// A far end faster than the program: before every read of the loop line,
// the line is topped up with whole copies of a piece of text, up to a limit
// the caller sets so that a reader which never stops still ends.

#include <cstddef>
#include <functional>
#include <string>

#include "fakes/loop_line.h"

namespace corvane {

class FloodSource {
 public:
  // Keeps at least `topUp` bytes waiting on the line until `limit` bytes
  // were fed.
  FloodSource(LoopLine& line, std::string piece, std::size_t limit, std::size_t topUp = 8192);
  FloodSource(const FloodSource&) = delete;
  FloodSource& operator=(const FloodSource&) = delete;
  ~FloodSource();

  std::size_t fed() const { return fed_; }

  // Asked before each top-up: false holds the flood back for now.
  std::function<bool()> flowing = [] { return true; };
  // Told the bytes of each top-up (time may pass for them on the caller's
  // clock, a key may be pressed).
  std::function<void(std::size_t bytes)> afterTopUp;

 private:
  void TopUp();

  LoopLine& line_;
  std::string piece_;
  std::size_t limit_;
  std::size_t topUp_;
  std::size_t fed_ = 0;
};

}  // namespace corvane
