#pragma once
// A text file the sector macros write, lines ending in CR LF. Opened by
// the name as typed (never through a shell); once it is open, a failed
// write or close is a run-time error, so a short file never passes for a
// whole one.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace corvane {

class TextFileWriter {
 public:
  // Creates the file anew; IsOpen() tells whether that worked.
  explicit TextFileWriter(const std::string& name);
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Line(std::string_view text);
  // Flushes and closes; a failure is a run-time error.
  void Close();

 private:
  std::string name_;
  std::FILE* file_ = nullptr;
};

// n right-aligned in a field of the given width (wider numbers keep every
// digit).
std::string RightAligned(long n, int width);

}  // namespace corvane
