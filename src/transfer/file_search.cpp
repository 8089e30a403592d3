#include "transfer/file_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

namespace corvane {
namespace {

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool Glob(std::string_view p, std::string_view n) {
  // Iterative matcher with one back-track point for the last "*".
  std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || Fold(p[pi]) == Fold(n[ni]))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  if (Glob(pattern, name)) return true;
  if (pattern.size() > 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

std::optional<std::string> FileSearch::Next() {
  if (next >= names.size()) return std::nullopt;
  return names[next++];
}

FileSearch StartFileSearch(std::string_view pattern) {
  FileSearch search;
  std::string text(pattern);
  std::size_t slash = text.find_last_of('/');
  std::string dirPart = slash == std::string::npos ? "." : text.substr(0, slash + 1);
  std::string namePart = slash == std::string::npos ? text : text.substr(slash + 1);
  if (namePart.empty()) namePart = "*.*";

  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(dirPart, ec).lexically_normal();
  search.directory = full.string();
  if (search.directory.empty() || search.directory.back() != '/') search.directory += '/';

  std::unique_ptr<DIR, DirCloser> dir(opendir(search.directory.c_str()));
  if (!dir) {
    search.systemError = errno;
    search.error = (errno == ENOENT || errno == ENOTDIR) ? SearchError::PathNotFound
                                                         : SearchError::Other;
    return search;
  }
  while (dirent* e = readdir(dir.get())) {
    std::string_view name = e->d_name;
    if (name == "." || name == ".." || !MatchesDosPattern(namePart, name)) continue;
    struct stat st{};
    if (stat((search.directory + std::string(name)).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      continue;
    search.names.emplace_back(name);
  }
  std::sort(search.names.begin(), search.names.end());
  if (search.names.empty()) search.error = SearchError::NoFiles;
  return search;
}

}  // namespace corvane
