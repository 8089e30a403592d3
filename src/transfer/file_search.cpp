/*
 * Expands a DOS-style pattern into a sorted list of matching regular files, which FileSearch::Next
 * then hands out one at a time. StartFileSearch resolves the pattern to a directory and a name
 * pattern, and makes the directory an absolute path ending in "/". It keeps each entry that
 * matches the pattern and is a regular file. Failures are reported in error and systemError rather
 * than thrown.
 */
#include "transfer/file_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "platform/dos_pattern.h"

namespace corvane {
namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

std::optional<std::string> FileSearch::Next() {
  if (next >= names.size()) return std::nullopt;
  return names[next++];
}

FileSearch StartFileSearch(std::string_view pattern) {
  FileSearch search;
  HostPattern where = ResolveDosPattern(pattern);
  // A pattern naming only a directory has no name part, so it matches every name, as "*.*" does.
  std::string namePart = where.filePattern.empty() ? "*.*" : where.filePattern;

  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(where.directory, ec).lexically_normal();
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
    if (name == "." || name == ".." || !MatchesDosPattern(name, namePart)) continue;
    // stat follows symbolic links, so a link to a regular file is kept. An entry that vanished or
    // cannot be examined is skipped.
    struct stat st{};
    if (stat((search.directory + std::string(name)).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      continue;
    search.names.emplace_back(name);
  }
  // Sorting fixes the order in which Next hands out the names.
  std::sort(search.names.begin(), search.names.end());
  if (search.names.empty()) search.error = SearchError::NoFiles;
  return search;
}

}  // namespace corvane
