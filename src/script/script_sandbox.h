#pragma once
// The libraries a player's script gets: Lua's own safe ones, and file,
// load and require functions that reach only the scripts folder. Nothing
// runs another program, loads a C module or a compiled chunk.

#include <filesystem>

struct lua_State;

namespace corvane {

void OpenSafeLibraries(lua_State* L, const std::filesystem::path& folder);

}  // namespace corvane
