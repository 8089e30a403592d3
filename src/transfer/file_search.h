#pragma once
// The batch sender's directory search: a DOS-style pattern ("*.TXT",
// "DATA?.BIN", "C:\OUT\*.*") expanded to a full path, matched without
// regard to case against the names of its directory (the DOS pattern rules
// of platform/dos_pattern.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class SearchError { None, PathNotFound, NoFiles, Other };

struct FileSearch {
  std::string directory;           // full path, ending in "/"
  std::vector<std::string> names;  // the matching plain files, sorted
  std::size_t next = 0;
  SearchError error = SearchError::None;
  int systemError = 0;  // errno of an Other error

  // The next match, or nothing at the end of the search.
  std::optional<std::string> Next();
};

// Expands the pattern and reads its directory; only plain files are
// matched (a directory cannot be sent).
FileSearch StartFileSearch(std::string_view pattern);

}  // namespace corvane
