#pragma once
// A small deterministic random source. The universe must come out the same
// for a seed on every machine and library version, so no std distributions:
// SplitMix64 for the state, plain integer arithmetic for ranges.

#include <cstdint>

namespace twsim {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A number in [0, n); 0 when n is 0. The modulo bias is far below
  // anything a game could notice.
  std::uint32_t Below(std::uint32_t n) { return n == 0 ? 0 : static_cast<std::uint32_t>(Next() % n); }

  // A number in [low, high].
  int Between(int low, int high) {
    if (high <= low) return low;
    return low + static_cast<int>(Below(static_cast<std::uint32_t>(high - low + 1)));
  }

  // True with a chance of perMille out of 1000.
  bool Chance(int perMille) { return static_cast<int>(Below(1000)) < perMille; }

 private:
  std::uint64_t state_;
};

}  // namespace twsim
