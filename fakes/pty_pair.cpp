/*
 * Makes a pseudo-terminal pair with the POSIX calls and gives blocking helpers for the master end.
 * Fd owns one descriptor and closes it on Reset, on move assignment and when it goes.
 */
#include "fakes/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace corvane {

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    // The self-move check comes first, because Reset would otherwise close the descriptor about to
    // be kept.
    Reset();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

void Fd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool MakeRaw(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return false;
  ::cfmakeraw(&tio);
  return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

PtyPair::PtyPair(SlaveEnd end) : end_(end) {
  master = Fd(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  // Each failure returns early and leaves the pair unfinished; ok() is how the caller learns of
  // it.
  if (master.get() < 0 || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) return;
  char name[128];
  if (::ptsname_r(master.get(), name, sizeof name) != 0) return;
  slaveName = name;
  // Here the slave is only named, left for the program under test to open.
  if (end_ == SlaveEnd::LeftToProgram) return;
  slave = Fd(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (slave.get() < 0) return;
  MakeRaw(slave.get());
  MakeRaw(master.get());
}

bool PtyPair::ok() const {
  return master.get() >= 0 && !slaveName.empty() && (end_ == SlaveEnd::LeftToProgram || slave.get() >= 0);
}

bool PtyPair::WriteMaster(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master.get(), bytes.data() + done, bytes.size() - done);
    // A write of zero bytes or an error ends with false; bytes written before stay sent.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::vector<std::uint8_t> PtyPair::ReadMaster(std::size_t count) {
  std::vector<std::uint8_t> got;
  std::uint8_t chunk[512];
  while (got.size() < count) {
    pollfd p{master.get(), POLLIN, 0};
    // No data within 5000 ms stops the read with what came; a read of up to 512 bytes can also
    // take more than count.
    if (::poll(&p, 1, 5000) <= 0) break;
    const ssize_t n = ::read(master.get(), chunk, sizeof chunk);
    if (n <= 0) break;
    got.insert(got.end(), chunk, chunk + n);
  }
  return got;
}

}  // namespace corvane
