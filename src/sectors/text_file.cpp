#include "sectors/text_file.h"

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

std::string RightAligned(long n, int width) {
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

}  // namespace corvane
