#pragma once
// A Line over a descriptor that is already open (a pseudo-terminal end),
// or over two (read from one, write to the other), for the interop tests
// and the transfer bench. The descriptors are set non-blocking; the Line
// does not own them.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/line.h"

namespace corvane::testing {

class FdLine : public Line {
 public:
  explicit FdLine(int fd) : FdLine(fd, fd) {}
  FdLine(int readFd, int writeFd) : fd_(readFd), writeFd_(writeFd) {
    for (int d : {fd_, writeFd_}) ::fcntl(d, F_SETFL, ::fcntl(d, F_GETFL) | O_NONBLOCK);
  }
  std::string Open() override {
    open_ = true;
    return {};
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  std::size_t Read(std::span<std::uint8_t> into) override {
    if (hungUp_) return 0;
    ssize_t n = ::read(fd_, into.data(), into.size());
    // A pty master reads EIO once no one holds the other end: the peer
    // program is gone, as a modem drops carrier.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) hungUp_ = true;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  // Once the peer is gone, everything is taken and lost, as by the real
  // lines: a writer waiting for room would wait forever.
  std::size_t Write(std::span<const std::uint8_t> bytes) override {
    if (hungUp_) return bytes.size();
    ssize_t n = ::write(writeFd_, bytes.data(), bytes.size());
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      hungUp_ = true;
      return bytes.size();
    }
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  bool Carrier() override { return !hungUp_; }
  void SetDtr(bool) override {}
  void SetSpeed(unsigned) override {}
  void SetFormat(const LineFormat&) override {}
  int ReadFd() const override { return hungUp_ ? -1 : fd_; }
  std::string Describe() const override { return "fd " + std::to_string(fd_); }

 private:
  int fd_;
  int writeFd_;
  bool open_ = false;
  bool hungUp_ = false;
};

}  // namespace corvane::testing
