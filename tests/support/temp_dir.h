#pragma once
// A fresh temporary directory made current for the test's lifetime.

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file (relative to the directory) with exactly these bytes.
  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace corvane::testing
