#pragma once
// The text files the sector macros write and read. Written lines end in
// CR LF. Opened by the name as typed (never through a shell). A failed
// write or close (a full disk, say) ends the writing softly: the reason is
// kept, the file is removed so that a short file never passes for a whole
// one, and the caller tells the player; the session goes on.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regular_file.h"

namespace corvane {

class TextFileWriter {
 public:
  // Creates the file anew; IsOpen() tells whether that worked.
  explicit TextFileWriter(const std::string& name);
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Whether the file could be created at all.
  bool Created() const { return created_; }
  // Whether lines are still being written (false after a failed write).
  bool IsOpen() const { return file_ != nullptr; }
  // Does nothing once a write has failed.
  void Line(std::string_view text);
  // Flushes and closes. Fails when the file was not written whole; the
  // error's text is then "Error writing NAME: reason", and the file is gone.
  FileStatus Close();

 private:
  FileError WriteError(int error) const;
  void Fail(int error);
  void RemoveShortFile();

  std::string name_;
  std::FILE* file_ = nullptr;
  std::optional<FileError> failure_;
  bool regular_ = false;
  bool created_ = false;
};

// The lines of a text file read with limits, so that a device, a pipe or
// a file of one endless line is refused instead of read for ever.
struct LimitedRead {
  bool opened = false;           // false: no such file (or no access)
  std::string refusal;           // why the file was refused; empty when read
  std::vector<std::string> lines;  // without their CR LF or LF
};
constexpr std::size_t kMaxReadLineLength = 255;
constexpr std::size_t kMaxReadLines = 20000;

// Reads a regular file of at most maxLines lines of at most maxLineLength
// characters. Anything else is refused with a short reason ("not a
// regular file", "a line longer than 255 characters", "more than 20000
// lines"); a read error of the open file is a run-time error.
LimitedRead ReadTextLines(const std::string& name, std::size_t maxLineLength = kMaxReadLineLength,
                          std::size_t maxLines = kMaxReadLines);

// n right-aligned in a field of the given width (wider numbers keep every
// digit).
std::string RightAligned(long n, int width);

}  // namespace corvane
