#pragma once
// A file of raw bytes opened for writing, owned by one object: the capture
// files and the swap file. Every failure comes back as a FileError whose
// text is the file's name and the system's reason, ready for a run-time
// error report.

#include <cstdint>
#include <span>
#include <string>

#include "platform/regular_file.h"

namespace corvane {

class RawFile {
 public:
  RawFile() = default;
  RawFile(RawFile&& other) noexcept = default;
  RawFile& operator=(RawFile&& other) noexcept = default;

  // Creates the file, or empties an existing one, for writing. mode: the
  // permission bits a new file gets (the umask applies). A symbolic link
  // is followed unless noFollow. On failure the file stays closed.
  FileStatus Create(const std::string& name, unsigned mode = 0666,
                                    bool readBack = false, bool noFollow = false);

  bool IsOpen() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }
  const std::string& name() const { return name_; }

  // Writes every byte or reports why not ("NAME: reason"). A file that
  // was removed since it was created is a failure too: what went to it
  // would be lost.
  FileStatus WriteAll(std::span<const std::uint8_t> bytes);
  // The same, telling how many bytes reached the file before a failure.
  FileStatus WriteAll(std::span<const std::uint8_t> bytes, std::size_t& written);
  // Reads back size bytes from the start (the swap file).
  FileStatus ReadAllFromStart(std::span<std::uint8_t> into);
  // Closes; a failing close (a delayed write error) is reported.
  FileStatus Close();

 private:
  FileError Failure(int error) const;
  UniqueFd fd_;
  std::string name_;
};

}  // namespace corvane
