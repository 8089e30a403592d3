#pragma once
// A file of raw bytes opened for writing, owned by one object: the capture
// files and the swap file. Every failure comes back as the file's name and
// the system's reason, ready for a run-time error report.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace corvane {

class RawFile {
 public:
  RawFile() = default;
  ~RawFile();
  RawFile(RawFile&& other) noexcept;
  RawFile& operator=(RawFile&& other) noexcept;
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  // Creates the file, or empties an existing one, for writing. mode: the
  // permission bits a new file gets (the umask applies). A symbolic link
  // is followed unless noFollow. On failure the file stays closed and the
  // system's reason is returned.
  std::optional<std::string> Create(const std::string& name, unsigned mode = 0666,
                                    bool readBack = false, bool noFollow = false);

  bool IsOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }

  // Writes every byte or reports why not ("NAME: reason"). A file that
  // was removed since it was created is a failure too: what went to it
  // would be lost.
  std::optional<std::string> WriteAll(std::span<const std::uint8_t> bytes);
  // The same, telling how many bytes reached the file before a failure.
  std::optional<std::string> WriteAll(std::span<const std::uint8_t> bytes, std::size_t& written);
  // Reads back size bytes from the start (the swap file).
  std::optional<std::string> ReadAllFromStart(std::span<std::uint8_t> into);
  // Closes; a failing close (a delayed write error) is reported.
  std::optional<std::string> Close();

 private:
  std::string Failure(int error) const;
  int fd_ = -1;
  std::string name_;
};

}  // namespace corvane
