#include "capture/raw_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace corvane {

RawFile::~RawFile() {
  if (fd_ >= 0) ::close(fd_);
}

RawFile::RawFile(RawFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

std::string RawFile::Failure(int error) const { return name_ + ": " + std::strerror(error); }

std::optional<std::string> RawFile::Create(const std::string& name, unsigned mode,
                                           bool readBack, bool noFollow) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  name_ = name;
  if (name.empty()) return Failure(ENOENT);
  int flags = (readBack ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | O_CLOEXEC;
  if (noFollow) flags |= O_NOFOLLOW;
  int fd;
  do {
    fd = ::open(name.c_str(), flags, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failure(errno);
  // A directory cannot be opened for writing, but a name may still lead
  // somewhere bytes cannot be kept; only files and devices are taken.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Failure(EISDIR);
  }
  fd_ = fd;
  return std::nullopt;
}

std::optional<std::string> RawFile::WriteAll(std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  return WriteAll(bytes, written);
}

std::optional<std::string> RawFile::WriteAll(std::span<const std::uint8_t> bytes,
                                             std::size_t& written) {
  written = 0;
  if (fd_ < 0) return Failure(EBADF);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return Failure(errno);
  if (S_ISREG(st.st_mode) && st.st_nlink == 0)
    return name_ + ": the file was removed while it was being written";
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure(errno);
    }
    if (n == 0) return Failure(ENOSPC);
    done += static_cast<std::size_t>(n);
    written = done;
  }
  return std::nullopt;
}

std::optional<std::string> RawFile::ReadAllFromStart(std::span<std::uint8_t> into) {
  if (fd_ < 0) return Failure(EBADF);
  std::size_t done = 0;
  while (done < into.size()) {
    ssize_t n = ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure(errno);
    }
    if (n == 0) return name_ + ": the file is shorter than what was written to it";
    done += static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

std::optional<std::string> RawFile::Close() {
  if (fd_ < 0) return std::nullopt;
  int fd = std::exchange(fd_, -1);
  // After close() the descriptor is gone even when it reports EINTR; it is
  // never retried.
  if (::close(fd) != 0 && errno != EINTR) return Failure(errno);
  return std::nullopt;
}

}  // namespace corvane
