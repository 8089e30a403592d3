/*
 * Turns a DOS-style name into a host path: the name as written if it exists, otherwise a directory
 * entry matching its leaf case-insensitively.
 */
#include "platform/dos_files.h"

#include <strings.h>

#include <filesystem>
#include <system_error>

namespace corvane {

std::optional<std::string> FindDosFile(std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path wanted{std::string(name)};
  if (fs::exists(wanted, ec)) return wanted.string();
  fs::path dir = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  std::string leaf = wanted.filename().string();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (strcasecmp(candidate.c_str(), leaf.c_str()) == 0) {
      // Keeps the caller's directory prefix, so a bare name comes back bare rather than as ./name.
      return wanted.has_parent_path() ? (dir / candidate).string() : candidate;
    }
  }
  return std::nullopt;
}

}  // namespace corvane
