/*
 * Opens a player-named path without blocking, so a FIFO or device cannot hang the open. fstat then
 * confirms it is a regular file before the descriptor becomes blocking. Each failure comes back as
 * a FileError prefixed with the path.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane {

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

FileError FileErrorOf(const std::string& path, int err) {
  if (err == kNotRegular) return FileError{err, path + ": not a regular file"};
  return FileError{err, path + ": " + std::strerror(err)};
}

Result<UniqueFd> OpenRegular(const std::string& path, FileAccess access, Links links, unsigned mode) {
  // An empty name is reported as ENOENT without calling open.
  if (path.empty()) return FileErrorOf(path, ENOENT);
  int flags = O_NONBLOCK | O_CLOEXEC;
  switch (access) {
    case FileAccess::Read: flags |= O_RDONLY; break;
    case FileAccess::ReadWrite: flags |= O_RDWR; break;
    case FileAccess::Write: flags |= O_WRONLY; break;
    case FileAccess::Create: flags |= O_WRONLY | O_CREAT; break;
  }
  if (links == Links::Refuse) flags |= O_NOFOLLOW;
  int raw;
  do {
    raw = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
  } while (raw < 0 && errno == EINTR);
  if (raw < 0) return FileErrorOf(path, errno);
  // Owned from here, so every early return below closes it.
  UniqueFd fd(raw);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return FileErrorOf(path, errno);
  if (!S_ISREG(st.st_mode)) return FileErrorOf(path, kNotRegular);
  const int now = ::fcntl(fd.get(), F_GETFL);
  // If F_GETFL fails, the descriptor stays non-blocking.
  if (now >= 0) ::fcntl(fd.get(), F_SETFL, now & ~O_NONBLOCK);
  // Emptied only now that it is known to be a plain file.
  if (access == FileAccess::Create && ::ftruncate(fd.get(), 0) != 0) return FileErrorOf(path, errno);
  return fd;
}

}  // namespace corvane
