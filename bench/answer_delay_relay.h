#pragma once
// A relay between two pseudo-terminal masters for the lrzsz-against-lrzsz
// baseline of the transfer bench. Bytes from a go to b at once; bytes
// from b (the receiver's answers) are held back for a set delay.
//
// lrzsz's receivers empty their input right after each answer, and two
// lrzsz programs on the two ends of one pty race that purge: the next
// block often arrives first and is lost, and the pair never finishes. Held
// back by a millisecond, each answer reaches the sender only after the
// receiver has purged, as a line with any delay of its own would do.

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <thread>

namespace corvane::bench {

class AnswerDelayRelay {
 public:
  AnswerDelayRelay(int a, int b, std::chrono::microseconds delay)
      : a_(a), b_(b), delay_(delay), thread_([this] { Run(); }) {}
  ~AnswerDelayRelay() {
    stop_ = true;
    thread_.join();
  }
  AnswerDelayRelay(const AnswerDelayRelay&) = delete;
  AnswerDelayRelay& operator=(const AnswerDelayRelay&) = delete;

 private:
  using Clock = std::chrono::steady_clock;
  struct Held {
    Clock::time_point due;
    std::uint8_t byte;
  };

  static bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
      ssize_t w = ::write(fd, p, n);
      if (w > 0) {
        p += w;
        n -= static_cast<std::size_t>(w);
      } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
        pollfd out{fd, POLLOUT, 0};
        ::poll(&out, 1, 10);
      } else {
        return false;
      }
    }
    return true;
  }

  void Run() {
    std::uint8_t buf[8192];
    while (!stop_) {
      int timeoutMs = 50;
      auto now = Clock::now();
      while (!held_.empty() && held_.front().due <= now) {
        std::uint8_t run[512];
        std::size_t n = 0;
        while (!held_.empty() && held_.front().due <= now && n < sizeof run) {
          run[n++] = held_.front().byte;
          held_.pop_front();
        }
        if (!WriteAll(a_, run, n)) return;
      }
      if (!held_.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(held_.front().due - now);
        timeoutMs = static_cast<int>((left.count() + 999) / 1000);
      }
      pollfd fds[2] = {{a_, POLLIN, 0}, {b_, POLLIN, 0}};
      if (::poll(fds, 2, timeoutMs) <= 0) continue;
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = ::read(a_, buf, sizeof buf);
        if (n > 0 && !WriteAll(b_, buf, static_cast<std::size_t>(n))) return;
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
      }
      if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = ::read(b_, buf, sizeof buf);
        auto due = Clock::now() + delay_;
        for (ssize_t i = 0; i < n; ++i) held_.push_back(Held{due, buf[i]});
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
          // The receiver ended: what it said still reaches the sender.
          std::this_thread::sleep_for(delay_);
          while (!held_.empty()) {
            std::uint8_t byte = held_.front().byte;
            held_.pop_front();
            if (!WriteAll(a_, &byte, 1)) return;
          }
          return;
        }
      }
    }
  }

  int a_, b_;
  std::chrono::microseconds delay_;
  std::deque<Held> held_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace corvane::bench
