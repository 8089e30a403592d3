#pragma once
// The check every download target makes after a run: whatever names the
// sender's headers gave, nothing but plain files was made, all of them
// inside the folder the download was given, holding no more than was sent.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "fuzz_support.h"

namespace corvane::fuzz {

// Checks the folder (in the scratch directory) and the scratch directory
// around it, then empties and removes the folder. A link, a fifo or a
// folder inside it fails the run, as does anything made beside it.
inline void CheckDownloadStayedIn(const char* target, const std::string& folder, std::size_t sent) {
  std::size_t written = 0;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "/" + name;
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        Fail(target, "something not a plain file was made");
      written += static_cast<std::size_t>(st.st_size);
      ::unlink(path.c_str());
    }
    ::closedir(dir);
  }
  if (written > sent) Fail(target, "more was written than was sent");
  if (DIR* dir = ::opendir(".")) {
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != ".." && name != folder)
        Fail(target, "a file was made outside the directory given");
    }
    ::closedir(dir);
  }
  if (::rmdir(folder.c_str()) != 0) Fail(target, "the download folder could not be removed");
}

}  // namespace corvane::fuzz
