#pragma once
// DOS file names (CRVN.CFG, VERADA.LST) are looked up as written and,
// failing that, case-insensitively in the directory they name.

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The path to open for a DOS-style name, or nothing when no file matches.
std::optional<std::string> FindDosFile(std::string_view name);

}  // namespace corvane
