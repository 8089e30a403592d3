#pragma once
// Opening the files the player names: one way to open "a regular file
// only", one failure type, and results that say plainly which is which.
//
// A name may lead to a FIFO without a writer (opening it would hang the
// program), to /dev/zero (an endless read), to a directory, or through a
// symbolic link planted where a file from the far end is to go. Every
// open here is non-blocking and checks what it got before any byte moves.

#include <string>
#include <utility>
#include <variant>

namespace corvane {

// Why a file operation failed. what is ready to show: "NAME: reason".
struct FileError {
  int err = 0;  // the system's errno; kNotRegular for a name that leads elsewhere
  std::string what;
};
// err of a name that is a directory, device, FIFO or socket.
inline constexpr int kNotRegular = -1;

// What a successful operation without a value gives.
struct Done {};

// A value or the FileError that kept it from being made; true means the
// value is there, everywhere.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(FileError error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // Only when ok().
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  // Only when !ok().
  const FileError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, FileError> v_;
};

using FileStatus = Result<Done>;
inline FileStatus Succeeded() { return Done{}; }
// The first of two steps that failed (a write, then the close after it).
inline FileStatus FirstFailure(FileStatus first, FileStatus second) { return first ? second : first; }

// A descriptor closed when its owner goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // The caller owns the descriptor from now on.
  int release() { return std::exchange(fd_, -1); }
  void Reset();

 private:
  int fd_ = -1;
};

enum class FileAccess {
  Read,
  ReadWrite,  // an existing file
  Write,      // an existing file, written at its start
  Create,     // made if missing, emptied once known to be a regular file
};

enum class Links {
  Follow,
  Refuse,  // a symbolic link as the last part of the name is refused
};

// Opens path as a regular file only. The descriptor is blocking once
// open. A new file gets mode (the umask applies).
Result<UniqueFd> OpenRegular(const std::string& path, FileAccess access, Links links,
                             unsigned mode = 0666);

// "NAME: reason" for errno err.
FileError FileErrorOf(const std::string& path, int err);

}  // namespace corvane
