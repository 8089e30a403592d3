#include "script/script_sandbox.h"

#include <lua.hpp>

#include <string>

#include "script/script_files.h"
#include "script/script_pattern.h"

namespace corvane {
namespace {

constexpr const char* kFolderKey = "corvane.folder";
constexpr const char* kOpenKey = "corvane.io.open";
constexpr const char* kLoadKey = "corvane.load";
constexpr const char* kLoadedKey = "corvane.loaded";

std::string Folder(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kFolderKey);
  std::string folder = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  return folder;
}

// Lua errors jump past C++ destructors: every function here leaves its
// message on the stack and its strings behind before raising one.

// Pushes the path a script names, inside the folder; false with the
// reason pushed instead.
bool PushResolved(lua_State* L, const char* name) {
  std::string why;
  auto path = ResolveInFolder(Folder(L), name, why);
  lua_pushstring(L, path ? path->c_str() : why.c_str());
  return path.has_value();
}

// io.open(name [, mode]) inside the folder only.
int SafeOpen(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  lua_settop(L, 2);
  lua_getfield(L, LUA_REGISTRYINDEX, kOpenKey);
  if (!PushResolved(L, name)) return lua_error(L);
  if (lua_isnil(L, 2)) {
    lua_pushstring(L, "r");
  } else {
    lua_pushvalue(L, 2);
  }
  lua_call(L, 2, LUA_MULTRET);
  return lua_gettop(L) - 2;
}

// Pushes a script file of the folder, loaded as text (never a compiled
// chunk), or raises the reason.
void LoadFile(lua_State* L, const char* name) {
  if (!PushResolved(L, name)) lua_error(L);
  bool loaded = false;
  {
    std::string text, why;
    if (ReadScriptFile(lua_tostring(L, -1), text, why)) {
      const std::string chunk = std::string("@") + name;
      loaded = luaL_loadbufferx(L, text.data(), text.size(), chunk.c_str(), "t") == LUA_OK;
    } else {
      lua_pushstring(L, why.c_str());
    }
  }
  lua_remove(L, -2);  // the path
  if (!loaded) lua_error(L);
}

int SafeLoadfile(lua_State* L) {
  LoadFile(L, luaL_checkstring(L, 1));
  return 1;
}

int SafeDofile(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  lua_settop(L, 1);
  LoadFile(L, name);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - 1;
}

// load(chunk [, name [, mode [, env]]]) with text chunks only: a compiled
// chunk can break the interpreter's own checks.
int SafeLoad(lua_State* L) {
  lua_settop(L, 4);
  lua_getfield(L, LUA_REGISTRYINDEX, kLoadKey);
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 2);
  lua_pushstring(L, "t");
  const int nargs = lua_isnone(L, 4) || lua_isnil(L, 4) ? 3 : 4;
  if (nargs == 4) lua_pushvalue(L, 4);
  lua_call(L, nargs, LUA_MULTRET);
  return lua_gettop(L) - 4;
}

// require(name): NAME.lua in the folder ("a.b" is a/b.lua), loaded once.
int SafeRequire(lua_State* L) {
  const char* module = luaL_checkstring(L, 1);
  lua_settop(L, 1);
  bool ok = true;
  {
    std::string file = module;
    for (char& c : file) {
      ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.');
      if (c == '.') c = '/';
    }
    lua_pushstring(L, ok ? (file + ".lua").c_str() : "require: that is no module name");
  }
  if (!ok) return lua_error(L);  // 2: the file's name
  lua_getfield(L, LUA_REGISTRYINDEX, kLoadedKey);  // 3
  lua_getfield(L, 3, module);
  if (!lua_isnil(L, -1)) return 1;
  lua_pop(L, 1);
  LoadFile(L, lua_tostring(L, 2));
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
  }
  lua_pushvalue(L, -1);
  lua_setfield(L, 3, module);
  return 1;
}

void Remove(lua_State* L, const char* table, const char* field) {
  lua_getglobal(L, table);
  if (lua_istable(L, -1)) {
    lua_pushnil(L);
    lua_setfield(L, -2, field);
  }
  lua_pop(L, 1);
}

}  // namespace

void OpenSafeLibraries(lua_State* L, const std::filesystem::path& folder) {
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  luaL_requiref(L, LUA_COLIBNAME, luaopen_coroutine, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
  lua_pop(L, 6);
  SaveStringFind(L);

  lua_pushstring(L, folder.string().c_str());
  lua_setfield(L, LUA_REGISTRYINDEX, kFolderKey);
  lua_newtable(L);
  lua_setfield(L, LUA_REGISTRYINDEX, kLoadedKey);

  // The real load, kept where only the safe one reaches it.
  lua_getglobal(L, "load");
  lua_setfield(L, LUA_REGISTRYINDEX, kLoadKey);
  lua_register(L, "load", SafeLoad);
  lua_register(L, "loadfile", SafeLoadfile);
  lua_register(L, "dofile", SafeDofile);
  lua_register(L, "require", SafeRequire);
  Remove(L, "string", "dump");

  // io: open and lines inside the folder; the file handles' own methods.
  luaL_requiref(L, LUA_IOLIBNAME, luaopen_io, 0);
  lua_getfield(L, -1, "open");
  lua_setfield(L, LUA_REGISTRYINDEX, kOpenKey);
  lua_newtable(L);
  lua_pushcfunction(L, SafeOpen);
  lua_setfield(L, -2, "open");
  lua_getfield(L, -2, "type");
  lua_setfield(L, -2, "type");
  lua_setglobal(L, "io");
  lua_pop(L, 1);

  // os: the clock and the date only.
  luaL_requiref(L, LUA_OSLIBNAME, luaopen_os, 0);
  lua_newtable(L);
  for (const char* f : {"time", "clock", "date", "difftime"}) {
    lua_getfield(L, -2, f);
    lua_setfield(L, -2, f);
  }
  lua_setglobal(L, "os");
  lua_pop(L, 1);
  // luaopen_* registered the full libraries as loaded modules; the script
  // has no package table to reach them by, and the registry is not its.
}

}  // namespace corvane
