/*
 * Reads an opened regular file through a buffer. Fill reloads the buffer when it is used up, and
 * AtEnd treats a failed or empty read, or a Ctrl-Z byte, as the end. ReadByte and ReadLine are
 * built on AtEnd, so both stop at Ctrl-Z. OpenTypedFile asks for names until one opens or an empty
 * name is typed.
 */
#include "ansi/replay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "dialog/line_editor.h"
#include "platform/regular_file.h"
#include "screen/screen.h"

namespace corvane {
namespace {

constexpr std::uint8_t kCtrlZ = 26;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;

}  // namespace

ViewerFile::~ViewerFile() { Close(); }

bool ViewerFile::Open(const std::string& name) {
  Close();
  if (name.empty()) return false;
  // A FIFO, a device or a directory is no text to show.
  Result<UniqueFd> opened = OpenRegular(name, FileAccess::Read, Links::Follow);
  if (!opened) return false;
  // The descriptor is now owned here and closed by Close, which the destructor also calls.
  fd_ = opened.value().release();
  position_ = length_ = 0;
  ended_ = false;
  error_.clear();
  return true;
}

void ViewerFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  position_ = length_ = 0;
  ended_ = true;
}

bool ViewerFile::Fill() {
  if (position_ < length_) return true;
  if (ended_ || fd_ < 0) return false;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      position_ = 0;
      length_ = static_cast<std::size_t>(n);
      return true;
    }
    // An interrupted read is retried. Any other error is kept in error_ for the caller, while a
    // zero-byte read ends the file with error_ left empty.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = std::strerror(errno);
    ended_ = true;
    return false;
  }
}

bool ViewerFile::AtEnd() {
  if (!Fill()) return true;
  // Ctrl-Z ends the file even when bytes follow it. Emptying the buffer and setting ended_ stops
  // Fill from reading past it.
  if (buffer_[position_] == kCtrlZ) {
    ended_ = true;
    position_ = length_;
    return true;
  }
  return false;
}

bool ViewerFile::ReadByte(std::uint8_t& b) {
  b = 0;
  if (AtEnd()) return false;
  b = buffer_[position_++];
  return true;
}

std::string ViewerFile::ReadLine(std::size_t maxKept) {
  std::string line;
  std::uint8_t b = 0;
  while (ReadByte(b)) {
    if (b == kLf) break;
    if (b == kCr) {
      // CR LF counts as one line ending, and a lone CR also ends a line. Bytes past maxKept are
      // read and dropped.
      if (!AtEnd() && buffer_[position_] == kLf) ++position_;
      break;
    }
    if (line.size() < maxKept) line.push_back(static_cast<char>(b));
  }
  return line;
}

bool OpenTypedFile(Terminal& t, ViewerFile& file, std::string_view retryPrompt) {
  for (;;) {
    const std::string name = EditLine(DialogFor(t));
    // An empty answer means the user gave up; the caller then gets false.
    if (name.empty()) return false;
    if (file.Open(name)) return true;
    WriteLine(t.screen, "");
    WriteLine(t.screen, retryPrompt);
  }
}

}  // namespace corvane
