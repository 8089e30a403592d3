#pragma once
// The file a transfer reads or writes: a plain POSIX descriptor with its
// own buffer, closed on every path out. Also the rule by which a file name
// that arrived from the other side becomes a local name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exit_hook_slot.h"

namespace corvane {

class TransferFile {
 public:
  TransferFile() = default;
  ~TransferFile();
  TransferFile(const TransferFile&) = delete;
  TransferFile& operator=(const TransferFile&) = delete;

  // Creates or empties a regular file for writing. followLinks false:
  // refuses a name that is a symbolic link (names chosen by the peer).
  // Never blocks on a device or FIFO: those are refused.
  bool Create(const std::string& path, bool followLinks);
  // Opens an existing regular file for reading. followLinks false:
  // refuses a symbolic link.
  bool OpenForReading(const std::string& path, bool followLinks = true);
  // Opens an existing regular file (never through a symbolic link) to
  // write on at its end, for a download that continues it; Size() is its
  // length then.
  bool OpenToContinue(const std::string& path);

  // Takes an open descriptor of a regular file to write on at its end
  // (the download's place was chosen and checked elsewhere).
  void TakeForWriting(int fd);

  // Moves the reading position (a file opened for reading).
  bool Seek(std::uint64_t offset);

  bool IsOpen() const { return fd_ >= 0; }
  // Size of the file opened for reading or to continue.
  std::uint64_t Size() const { return size_; }

  // Buffered; false once a write to the disk failed.
  bool Write(std::span<const std::uint8_t> bytes);
  // Fills `into` as far as the file goes; returns the count (short only at
  // the end of the file or after a read error, see ReadFailed).
  std::size_t Read(std::span<std::uint8_t> into);
  bool ReadFailed() const { return readFailed_; }

  // Writes what is buffered and closes; false when the data did not all
  // reach the disk. Safe to call when closed.
  bool Close();

 private:
  bool Flush();
  static void CloseAtExit(void* self);

  int fd_ = -1;
  bool writing_ = false;
  bool writeFailed_ = false;
  bool readFailed_ = false;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> buffer_;
  // Held while writing: however the program ends (a signal in the middle
  // of a transfer), what was received reaches the disk.
  ExitHookSlot exitHook_;
};

// The local name for a name received in a batch header: the directory
// part (after the last "/" or "\", and a drive "X:") is dropped; names that
// are empty, "." or "..", that hold control characters or that are longer
// than a file name may be give nothing.
std::optional<std::string> PlainReceivedName(std::string_view raw);

}  // namespace corvane
