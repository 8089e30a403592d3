/*
 * Wraps a POSIX descriptor for a transfer. Reads go straight to the descriptor. Writes gather in a
 * buffer of up to 64 KiB, which Flush empties. Close flushes and closes, and reports whether every
 * write and read succeeded. Each opening method first closes any earlier file and resets the
 * failure flags and the size. The writing ones register an exit hook so a program that ends
 * mid-transfer still flushes. PlainReceivedName turns a name sent by the peer into a bare local
 * name.
 */
#include "transfer/transfer_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/regular_file.h"

namespace corvane {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kMaxNameLength = 255;

// write may take fewer bytes than asked, so it loops. An interrupted call is retried, and any
// other error returns false with the rest unwritten.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

// A file left open on any path out is still flushed and closed here.
TransferFile::~TransferFile() { Close(); }

void TransferFile::CloseAtExit(void* self) { static_cast<TransferFile*>(self)->Close(); }

bool TransferFile::Create(const std::string& path, bool followLinks) {
  Close();
  Result<UniqueFd> opened = OpenRegular(path, FileAccess::Create, followLinks ? Links::Follow : Links::Refuse);
  if (!opened) return false;
  fd_ = opened.value().release();
  writing_ = true;
  writeFailed_ = false;
  readFailed_ = false;
  size_ = 0;
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  exitHook_.Take(CloseAtExit, this);
  return true;
}

bool TransferFile::OpenForReading(const std::string& path, bool followLinks) {
  Close();
  Result<UniqueFd> opened = OpenRegular(path, FileAccess::Read, followLinks ? Links::Follow : Links::Refuse);
  if (!opened) return false;
  struct stat st{};
  ::fstat(opened.value().get(), &st);
  fd_ = opened.value().release();
  writing_ = false;
  writeFailed_ = false;
  readFailed_ = false;
  size_ = static_cast<std::uint64_t>(st.st_size);
  buffer_.clear();
  return true;
}

bool TransferFile::OpenToContinue(const std::string& path) {
  Close();
  Result<UniqueFd> opened = OpenRegular(path, FileAccess::Write, Links::Refuse);
  if (!opened) return false;
  // The offset of the end becomes Size(), the point where the continued download's bytes begin.
  off_t end = ::lseek(opened.value().get(), 0, SEEK_END);
  if (end < 0) return false;
  fd_ = opened.value().release();
  writing_ = true;
  writeFailed_ = false;
  readFailed_ = false;
  size_ = static_cast<std::uint64_t>(end);
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  exitHook_.Take(CloseAtExit, this);
  return true;
}

void TransferFile::TakeForWriting(int fd) {
  Close();
  off_t end = ::lseek(fd, 0, SEEK_END);
  fd_ = fd;
  writing_ = true;
  writeFailed_ = false;
  readFailed_ = false;
  // A failed lseek (negative) counts as size 0.
  size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  exitHook_.Take(CloseAtExit, this);
}

bool TransferFile::Seek(std::uint64_t offset) {
  // Only a file opened for reading can seek. A writing file always adds at its end.
  if (fd_ < 0 || writing_) return false;
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

bool TransferFile::Flush() {
  if (!writing_ || fd_ < 0 || buffer_.empty()) return !writeFailed_;
  if (!writeFailed_ && !WriteAll(fd_, buffer_.data(), buffer_.size())) writeFailed_ = true;
  // The buffer is dropped even after a failed write, so the lost bytes are never retried and
  // writeFailed_ stays set.
  buffer_.clear();
  return !writeFailed_;
}

bool TransferFile::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0 || !writing_ || writeFailed_) return false;
  // For example, with 60 KiB buffered, an 8 KiB block would exceed 64 KiB, so the 60 KiB are
  // written first and the 8 KiB are buffered.
  if (buffer_.size() + bytes.size() > kBufferSize && !Flush()) return false;
  // A block of 64 KiB or more goes straight to the descriptor, after the flush above, so the order
  // of bytes is kept.
  if (bytes.size() >= kBufferSize) {
    if (!WriteAll(fd_, bytes.data(), bytes.size())) writeFailed_ = true;
    return !writeFailed_;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return true;
}

std::size_t TransferFile::Read(std::span<std::uint8_t> into) {
  if (fd_ < 0 || writing_) return 0;
  std::size_t got = 0;
  while (got < into.size()) {
    ssize_t r = ::read(fd_, into.data() + got, into.size() - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      readFailed_ = true;
      break;
    }
    // A zero read is the end of the file, so the count comes back short.
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

bool TransferFile::Close() {
  exitHook_.Release();
  if (fd_ < 0) return true;
  bool ok = Flush();
  // A failed close counts only for a written file, where buffered data may not have reached the
  // disk.
  if (::close(fd_) != 0 && writing_) ok = false;
  fd_ = -1;
  buffer_.clear();
  return ok && !readFailed_;
}

std::optional<std::string> PlainReceivedName(std::string_view raw) {
  std::size_t cut = raw.find_last_of("/\\");
  std::string_view name = cut == std::string_view::npos ? raw : raw.substr(cut + 1);
  // A drive prefix without a backslash is also dropped. "C:A.TXT" and "C:\OUT\A.TXT" both give
  // "A.TXT".
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  if (name.empty() || name == "." || name == ".." || name.size() > kMaxNameLength)
    return std::nullopt;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    // Bytes below 32 and DEL reject the whole name. Bytes from 128 up are kept.
    if (u < 32 || u == 127) return std::nullopt;
  }
  return std::string(name);
}

}  // namespace corvane
