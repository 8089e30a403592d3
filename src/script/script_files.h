#pragma once
// The files a script may reach: all of them inside the scripts folder,
// never through "..", an absolute path or a link that leads out of it.
// And the values a script keeps per game, one small file per game there.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Scripts and the files they read are small; a bigger one is refused.
constexpr std::size_t kScriptFileMax = std::size_t{1} << 20;
constexpr std::size_t kStoreKeyMax = 200;
constexpr std::size_t kStoreValueMax = 64 * 1024;
constexpr std::size_t kStoreFileMax = std::size_t{1} << 20;

// The file `name` names inside `folder` (name relative to the folder, or
// a path that lies inside it), with every link resolved; nullopt with the
// reason when it would lie outside or is not allowed.
std::optional<std::filesystem::path> ResolveInFolder(const std::filesystem::path& folder,
                                                     const std::filesystem::path& name, std::string& why);
// As ResolveInFolder, for a script to run: it must be a regular file.
std::optional<std::filesystem::path> ResolveScriptFile(const std::filesystem::path& folder,
                                                       const std::filesystem::path& name, std::string& why);
// Reads a regular file of at most kScriptFileMax bytes.
bool ReadScriptFile(const std::filesystem::path& file, std::string& text, std::string& why);

// The store file's name for a game ("" names the store of no game): its
// letters and digits only, so that no game name leads anywhere else.
std::string StoreFileName(std::string_view game);

// A store: key to value, each value kept with its Lua type's letter first
// ("s" string, "n" number, "b" boolean).
using ScriptStore = std::map<std::string, std::string>;
ScriptStore ReadStore(const std::filesystem::path& file);
// Writes the whole store anew: a temporary file beside it, then renamed
// over it, so that a crash leaves the old one or the new one.
bool WriteStore(const std::filesystem::path& file, const ScriptStore& store, std::string& why);

}  // namespace corvane
