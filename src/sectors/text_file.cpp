#include "sectors/text_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/exit_chain.h"

namespace corvane {

TextFileWriter::TextFileWriter(const std::string& name) : name_(name) {
  if (!name.empty()) file_ = std::fopen(name.c_str(), "wb");
}

TextFileWriter::~TextFileWriter() {
  if (file_) std::fclose(file_);
}

void TextFileWriter::Line(std::string_view text) {
  if (!file_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
      std::fwrite("\r\n", 1, 2, file_) != 2)
    RunTimeError("Error writing " + name_);
}

void TextFileWriter::Close() {
  if (!file_) return;
  std::FILE* f = file_;
  file_ = nullptr;
  if (std::fflush(f) != 0 || std::ferror(f)) {
    std::fclose(f);
    RunTimeError("Error writing " + name_);
  }
  if (std::fclose(f) != 0) RunTimeError("Error closing " + name_);
}

namespace {

// Closes the descriptor when the read ends, however it ends.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

LimitedRead ReadTextLines(const std::string& name, std::size_t maxLineLength, std::size_t maxLines) {
  LimitedRead r;
  // Not blocking: a pipe without a writer must not hold the program here.
  const int fd = name.empty() ? -1 : ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return r;
  FdCloser closer{fd};
  r.opened = true;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    r.refusal = "not a regular file";
    return r;
  }
  std::string line;
  bool pending = false;  // characters read since the last line end
  auto refuse = [&](std::string why) {
    r.refusal = std::move(why);
    r.lines.clear();
  };
  auto endLine = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    r.lines.push_back(std::move(line));
    line.clear();
    pending = false;
  };
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      RunTimeError("Error reading " + name);
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n') {
        endLine();
        if (r.lines.size() > maxLines) {
          refuse("more than " + std::to_string(maxLines) + " lines");
          return r;
        }
        continue;
      }
      line.push_back(buffer[i]);
      pending = true;
      // One character of room for the CR of a CR LF line end.
      if (line.size() > maxLineLength + 1 || (line.size() == maxLineLength + 1 && line.back() != '\r')) {
        refuse("a line longer than " + std::to_string(maxLineLength) + " characters");
        return r;
      }
    }
  }
  if (pending) endLine();
  if (r.lines.size() > maxLines) refuse("more than " + std::to_string(maxLines) + " lines");
  return r;
}

std::string RightAligned(long n, int width) {
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

}  // namespace corvane
