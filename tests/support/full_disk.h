#pragma once
// A folder on a disk with almost no room left: a tiny tmpfs mounted in the
// test's folder and filled but for `room` bytes, so that a file can still
// be created and fills the disk as it is written. Mounting needs root and a kernel
// that lets this process mount; where it cannot, Mounted() is false and
// Why() says why, for the test to skip with.

#include <string>

namespace corvane::testing {

class FullTmpfs {
 public:
  // Mounts at `folder` (created) with room for `bytes` and fills it but
  // for `room` bytes.
  explicit FullTmpfs(const std::string& folder, unsigned bytes = 64 * 1024, unsigned room = 8 * 1024);
  ~FullTmpfs();
  FullTmpfs(const FullTmpfs&) = delete;
  FullTmpfs& operator=(const FullTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace corvane::testing
