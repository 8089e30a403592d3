#pragma once
// A Line over a descriptor that is already open (a pseudo-terminal end),
// for the interop tests and the transfer bench. The descriptor is set
// non-blocking; the Line does not own it.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/line.h"

namespace corvane::testing {

class FdLine : public Line {
 public:
  explicit FdLine(int fd) : fd_(fd) {
    int fl = ::fcntl(fd_, F_GETFL);
    ::fcntl(fd_, F_SETFL, fl | O_NONBLOCK);
  }
  std::string Open() override {
    open_ = true;
    return {};
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  std::size_t Read(std::span<std::uint8_t> into) override {
    ssize_t n = ::read(fd_, into.data(), into.size());
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  std::size_t Write(std::span<const std::uint8_t> bytes) override {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  bool Carrier() override { return true; }
  void SetDtr(bool) override {}
  void SetSpeed(unsigned) override {}
  void SetFormat(const LineFormat&) override {}
  int ReadFd() const override { return fd_; }
  std::string Describe() const override { return "fd " + std::to_string(fd_); }

 private:
  int fd_;
  bool open_ = false;
};

}  // namespace corvane::testing
