#pragma once
// A pseudo-terminal pair: the master end plays the far end (a modem, a
// transfer peer); the slave end is what a serial line or a child program
// opens.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// One file descriptor, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  void Reset();

 private:
  int fd_;
};

// Puts a terminal in raw mode; false when it is none.
bool MakeRaw(int fd);

// Who opens the slave end.
enum class SlaveEnd {
  OpenedHere,     // opened at once, both ends raw (for a child program)
  LeftToProgram,  // only named: the program under test opens it itself
};

struct PtyPair {
  Fd master;
  Fd slave;
  std::string slaveName;

  explicit PtyPair(SlaveEnd end = SlaveEnd::OpenedHere);

  // The pair was made (and its slave opened, where asked).
  bool ok() const;
  void CloseMaster() { master.Reset(); }

  // Writes all of bytes to the master (blocking as needed).
  bool WriteMaster(const std::vector<std::uint8_t>& bytes);
  // Reads from the master until count bytes came or nothing came for a
  // long while (a hang guard, not a timing check).
  std::vector<std::uint8_t> ReadMaster(std::size_t count);

 private:
  SlaveEnd end_;
};

}  // namespace corvane
