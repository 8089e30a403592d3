#pragma once
// A relay between two descriptors (two pseudo-terminal ends) that can
// damage what passes: bits flipped and bytes dropped at set rates, drawn
// from a seeded generator, in both directions. It can also hold back the
// "C" a receiver sends, to meet a sender that only knows checksums.

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <random>
#include <thread>

namespace corvane::testing {

struct Noise {
  double flipRate = 0;  // per byte: one random bit flipped
  double dropRate = 0;  // per byte: the byte lost
  unsigned seed = 1;
  bool holdCrcRequests = false;  // drop "C" going from b to a
};

struct NoiseCount {
  std::atomic<long> flipped{0};
  std::atomic<long> dropped{0};
  std::atomic<long> passed{0};
};

// Owns the descriptors. Side a may be two (aOut: where bytes for a are
// written, when a peer reads and answers on separate ptys). When side a
// hangs up (the peer program ended), side b is closed at once, so the far
// end sees the hang-up too.
class Relay {
 public:
  Relay(int a, int b, Noise noise, int aOut = -1)
      : a_(a), aOut_(aOut), b_(b), noise_(noise), rng_(noise.seed) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Relay() {
    stop_ = true;
    thread_.join();
    if (a_ >= 0) ::close(a_);
    if (aOut_ >= 0) ::close(aOut_);
    if (b_ >= 0) ::close(b_);
  }
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  NoiseCount counts;

 private:
  void Run() {
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> bit(0, 7);
    std::uint8_t buf[4096];
    std::uint8_t out[4096];
    while (!stop_ && b_ >= 0) {
      pollfd fds[2] = {{a_, POLLIN, 0}, {b_, POLLIN, 0}};
      int r = ::poll(fds, 2, 50);
      if (r <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        int from = i == 0 ? a_ : b_;
        int to = i == 0 ? b_ : aOut_ >= 0 ? aOut_ : a_;
        ssize_t n = ::read(from, buf, sizeof buf);
        if (n <= 0 && i == 0 && (n == 0 || (errno != EAGAIN && errno != EINTR))) {
          ::close(b_);
          b_ = -1;
          return;
        }
        if (n <= 0) continue;
        std::size_t m = 0;
        for (ssize_t k = 0; k < n; ++k) {
          std::uint8_t c = buf[k];
          if (i == 1 && noise_.holdCrcRequests && c == 'C') continue;
          if (noise_.dropRate > 0 && chance(rng_) < noise_.dropRate) {
            ++counts.dropped;
            continue;
          }
          if (noise_.flipRate > 0 && chance(rng_) < noise_.flipRate) {
            c ^= static_cast<std::uint8_t>(1u << bit(rng_));
            ++counts.flipped;
          }
          out[m++] = c;
        }
        counts.passed += static_cast<long>(m);
        std::size_t done = 0;
        while (done < m && !stop_) {
          ssize_t w = ::write(to, out + done, m - done);
          if (w > 0) {
            done += static_cast<std::size_t>(w);
          } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
            break;
          } else {
            pollfd p{to, POLLOUT, 0};
            ::poll(&p, 1, 50);
          }
        }
      }
    }
  }

  int a_, aOut_, b_;
  Noise noise_;
  std::mt19937 rng_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace corvane::testing
