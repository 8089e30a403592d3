#pragma once
// A file opened by one of the viewers (Alt-V, Alt-G). The name is the one
// the user typed, opened as it stands; only regular files are taken, so a
// pipe or a device named by mistake cannot hang or flood the terminal.
// The file is read as text: a Ctrl-Z ends it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

struct Terminal;

class ViewerFile {
 public:
  ViewerFile() = default;
  ~ViewerFile();
  ViewerFile(const ViewerFile&) = delete;
  ViewerFile& operator=(const ViewerFile&) = delete;

  // False when the name is empty or names no readable regular file.
  bool Open(const std::string& name);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // True when nothing is left to read or the next byte is a Ctrl-Z. A
  // read error also ends the file; ReadError() then says what happened.
  bool AtEnd();
  // The next byte, line ends included; false at the end.
  bool ReadByte(std::uint8_t& b);
  // The rest of the current line without its end (LF, CR LF or a lone
  // CR), of which at most maxKept characters are kept; the rest of a
  // longer line is skipped.
  std::string ReadLine(std::size_t maxKept);

  const std::string& ReadError() const { return error_; }

 private:
  bool Fill();

  int fd_ = -1;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
  std::string error_;
};

// Reads a file name at the cursor and opens it; a name that does not open
// is answered with retryPrompt on a line of its own and asked for again.
// False when the user gives up with an empty answer (or ESC).
bool OpenTypedFile(Terminal& t, ViewerFile& file, std::string_view retryPrompt);

}  // namespace corvane
