#include "sectors/text_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/regular_file.h"

namespace corvane {

TextFileWriter::TextFileWriter(const std::string& name) : name_(name) {
  if (name.empty()) return;
  file_ = std::fopen(name.c_str(), "wb");
  created_ = file_ != nullptr;
  struct stat info {};
  regular_ = file_ != nullptr && ::fstat(::fileno(file_), &info) == 0 && S_ISREG(info.st_mode);
}

void TextFileWriter::RemoveShortFile() {
  // Only a file of our own making goes: a name that led to a device
  // (or anything else) is left as it was.
  if (regular_) ::unlink(name_.c_str());
}

TextFileWriter::~TextFileWriter() {
  if (file_) std::fclose(file_);
}

FileError TextFileWriter::WriteError(int error) const {
  return FileError{error, "Error writing " + name_ + ": " + std::strerror(error)};
}

void TextFileWriter::Fail(int error) {
  if (!failure_) failure_ = WriteError(error);
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
    RemoveShortFile();
  }
}

void TextFileWriter::Line(std::string_view text) {
  if (!file_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
      std::fwrite("\r\n", 1, 2, file_) != 2)
    Fail(errno);
}

FileStatus TextFileWriter::Close() {
  if (file_) {
    // The buffer is written out here, so a full disk is often first seen
    // now rather than in Line().
    if (std::fflush(file_) != 0 || std::ferror(file_)) {
      Fail(errno != 0 ? errno : EIO);
    } else {
      std::FILE* f = file_;
      file_ = nullptr;
      if (std::fclose(f) != 0) {
        failure_ = WriteError(errno);
        RemoveShortFile();
      }
    }
  }
  if (failure_) return *failure_;
  return Succeeded();
}

LimitedRead ReadTextLines(const std::string& name, std::size_t maxLineLength, std::size_t maxLines) {
  LimitedRead r;
  // A pipe without a writer must not hold the program here, nor a device
  // feed it for ever.
  Result<UniqueFd> opened = OpenRegular(name, FileAccess::Read, Links::Follow);
  if (!opened && opened.error().err != kNotRegular) return r;
  r.opened = true;
  if (!opened) {
    r.refusal = "not a regular file";
    return r;
  }
  const int fd = opened.value().get();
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
      refuse(std::string("error reading: ") + std::strerror(errno));
      return r;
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
