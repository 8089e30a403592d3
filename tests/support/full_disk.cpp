/*
 * Mounts a tmpfs of the given size at folder, fills it through one file until writes fail, then
 * truncates that file by room bytes so exactly that much stays free. A failing step stops early
 * with why_ set; mounted_ tells the destructor whether to unmount.
 */
#include "support/full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace corvane::testing {

FullTmpfs::FullTmpfs(const std::string& folder, unsigned bytes, unsigned room) : folder_(folder) {
  ::mkdir(folder.c_str(), 0700);
  const std::string options = "size=" + std::to_string(bytes);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
  // Filled with one file until the disk refuses a byte more.
  const std::string filler = folder + "/filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    why_ = std::string("cannot fill the tmpfs: ") + std::strerror(errno);
    return;
  }
  std::vector<char> block(4096, 'x');
  // Whole 4096-byte blocks first, then single bytes to use up the last partial block.
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, block.data(), 1) > 0) {
  }
  struct stat info {};
  // The file is only shortened when it is larger than room.
  if (::fstat(fd, &info) == 0 && info.st_size > static_cast<off_t>(room))
    [[maybe_unused]] int ignored = ::ftruncate(fd, info.st_size - static_cast<off_t>(room));
  ::close(fd);
}

FullTmpfs::~FullTmpfs() {
  // MNT_DETACH unmounts even while files on it are still open; the folder is removed whether or
  // not the mount succeeded.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  ::rmdir(folder_.c_str());
}

}  // namespace corvane::testing
