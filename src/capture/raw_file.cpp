/*
 * Implements RawFile over POSIX descriptors. Create opens and truncates a name and rejects
 * directories. WriteAll and ReadAllFromStart loop over partial transfers and EINTR, and Close
 * gives the descriptor back to the system. Every failure passes through Failure, which pairs the
 * name kept by Create with an errno value. Create must come first: the other calls report EBADF
 * while no descriptor is held.
 */
#include "capture/raw_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace corvane {

FileError RawFile::Failure(int error) const { return FileErrorOf(name_, error); }

FileStatus RawFile::Create(const std::string& name, unsigned mode, bool readBack, bool noFollow) {
  // Resetting first closes any file held before, so a failed Create leaves the object closed;
  // name_ is set before any check so every failure can name it.
  fd_.Reset();
  name_ = name;
  if (name.empty()) return Failure(ENOENT);
  int flags = (readBack ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | O_CLOEXEC;
  if (noFollow) flags |= O_NOFOLLOW;
  int raw;
  do {
    raw = ::open(name.c_str(), flags, static_cast<mode_t>(mode));
  } while (raw < 0 && errno == EINTR);
  if (raw < 0) return Failure(errno);
  UniqueFd fd(raw);
  // A directory cannot be opened for writing, but a name may still lead
  // somewhere bytes cannot be kept; only files and devices are taken.
  struct stat st {};
  // An fstat failure is reported as EISDIR too, not with its own errno; only after both checks
  // does the object take the descriptor.
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return Failure(EISDIR);
  fd_ = std::move(fd);
  return Succeeded();
}

FileStatus RawFile::WriteAll(std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  return WriteAll(bytes, written);
}

FileStatus RawFile::WriteAll(std::span<const std::uint8_t> bytes, std::size_t& written) {
  written = 0;
  if (!fd_.valid()) return Failure(EBADF);
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0) return Failure(errno);
  // An st_nlink of 0 means the regular file was unlinked; the test runs once per call, before any
  // byte is written.
  if (S_ISREG(st.st_mode) && st.st_nlink == 0)
    return FileError{ENOENT, name_ + ": the file was removed while it was being written"};
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure(errno);
    }
    // A write of zero bytes would make this loop spin; it is taken as a full device.
    if (n == 0) return Failure(ENOSPC);
    done += static_cast<std::size_t>(n);
    written = done;
  }
  return Succeeded();
}

FileStatus RawFile::ReadAllFromStart(std::span<std::uint8_t> into) {
  if (!fd_.valid()) return Failure(EBADF);
  std::size_t done = 0;
  while (done < into.size()) {
    // pread at offset done reads from the start without moving the file position, so later writes
    // still append where writing stopped.
    ssize_t n = ::pread(fd_.get(), into.data() + done, into.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure(errno);
    }
    if (n == 0) return FileError{EIO, name_ + ": the file is shorter than what was written to it"};
    done += static_cast<std::size_t>(n);
  }
  return Succeeded();
}

FileStatus RawFile::Close() {
  if (!fd_.valid()) return Succeeded();
  const int fd = fd_.release();
  // After close() the descriptor is gone even when it reports EINTR; it is
  // never retried.
  if (::close(fd) != 0 && errno != EINTR) return Failure(errno);
  return Succeeded();
}

}  // namespace corvane
