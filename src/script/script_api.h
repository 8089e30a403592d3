#pragma once
// The functions a player's script calls: send, the waits, the triggers,
// echo and ask, the screen, the values kept per game, the game's line
// kinds, the built-in macros and the login.

struct lua_State;

namespace corvane {

void RegisterScriptApi(lua_State* L);

}  // namespace corvane
