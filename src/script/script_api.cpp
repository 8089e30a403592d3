/*
 * Registers the functions a Lua script sees and bridges them to ScriptEngine and its host
 * callbacks. The waiting calls record a wait on the engine's task and yield the coroutine; these
 * are waitfor, waitline, sleep, and send when the queue is over its bound. A trigger keeps its Lua
 * function in the registry by reference, and its handle is a table holding the id, whose metatable
 * supplies remove. Each store and recall reads the whole store file, and store writes it back.
 */
#include "script/script_api.h"

#include <lua.hpp>

#include <string>

#include "macros/game_lines.h"
#include "script/script_engine.h"
#include "script/script_files.h"

namespace corvane {
namespace {

using WaitKind = ScriptEngine::WaitKind;

// The registry name of the metatable that trigger handles share.
constexpr const char* kHandleMeta = "corvane.trigger";
// every() runs no faster than this.
constexpr lua_Integer kEveryMinMs = 10;

// The state's extra space must hold a pointer to the engine before any of these functions runs.
ScriptEngine& E(lua_State* L) { return **static_cast<ScriptEngine**>(lua_getextraspace(L)); }

// The running task of this coroutine, or a Lua error: a wait can only
// happen in the script's body or a trigger, not in a coroutine the
// script made itself, nor where Lua cannot yield.
ScriptEngine::Task& WaitingTask(lua_State* L, const char* what) {
  ScriptEngine::Task* task = E(L).TaskOf(L);
  // The call fails both where the coroutine has no task and where it has one but Lua cannot yield
  // at that point.
  if (task == nullptr || !lua_isyieldable(L))
    luaL_error(L, "%s can wait only in the script or its triggers (not in a coroutine of its own)", what);
  return *task;
}

lua_Integer OptTimeout(lua_State* L, int arg) {
  // -1 marks an absent timeout; 0 is a valid one.
  if (lua_isnoneornil(L, arg)) return -1;
  const lua_Integer ms = luaL_checkinteger(L, arg);
  luaL_argcheck(L, ms >= 0, arg, "a timeout is milliseconds, 0 or more");
  return ms;
}

int Send(lua_State* L) {
  std::size_t n = 0;
  const char* text = luaL_checklstring(L, 1, &n);
  ScriptEngine& e = E(L);
  // A refused send raises a Lua error; the text is not queued.
  if (!e.QueueSend(std::string_view(text, n))) return luaL_error(L, "send: too much queued for the line");
  if (e.QueuedBytes() > e.limits.sendQueueBound) {
    // More queued than the line takes: the script waits until it drains.
    ScriptEngine::Task* task = e.TaskOf(L);
    // Where no wait is possible, send returns at once and the text stays queued.
    if (task != nullptr && lua_isyieldable(L)) {
      e.BeginWait(*task, WaitKind::SendRoom, {}, -1);
      return lua_yield(L, 0);
    }
  }
  return 0;
}

int WaitFor(lua_State* L) {
  std::size_t n = 0;
  const char* p = luaL_checklstring(L, 1, &n);
  // An empty string is refused.
  luaL_argcheck(L, n > 0, 1, "nothing to wait for");
  const lua_Integer timeout = OptTimeout(L, 2);
  ScriptEngine::Task& task = WaitingTask(L, "waitfor");
  E(L).BeginWait(task, WaitKind::Text, TextOrPattern(L, std::string_view(p, n)), timeout);
  return lua_yield(L, 0);
}

const char* CheckPattern(lua_State* L, int arg) {
  const char* p = luaL_checkstring(L, arg);
  if (!ValidPattern(L, p)) luaL_argerror(L, arg, "not a valid Lua pattern");
  return p;
}

int WaitLine(lua_State* L) {
  const char* p = CheckPattern(L, 1);
  const lua_Integer timeout = OptTimeout(L, 2);
  ScriptEngine::Task& task = WaitingTask(L, "waitline");
  E(L).BeginWait(task, WaitKind::Line, PatternOnly(p), timeout);
  return lua_yield(L, 0);
}

int Sleep(lua_State* L) {
  const lua_Integer ms = luaL_checkinteger(L, 1);
  luaL_argcheck(L, ms >= 0, 1, "a pause is milliseconds, 0 or more");
  ScriptEngine::Task& task = WaitingTask(L, "sleep");
  E(L).BeginWait(task, WaitKind::Sleep, {}, ms);
  return lua_yield(L, 0);
}

void PushHandle(lua_State* L, int id) {
  // A handle is {id = n}, and its metatable's __index lets handle:remove() find Remove.
  lua_createtable(L, 0, 1);
  lua_pushinteger(L, id);
  lua_setfield(L, -2, "id");
  luaL_setmetatable(L, kHandleMeta);
}

int AddTrigger(lua_State* L, int type, const char* pattern, lua_Integer periodMs) {
  luaL_checktype(L, 2, LUA_TFUNCTION);
  // A copy of the function goes into the registry, and the engine keeps the reference.
  lua_pushvalue(L, 2);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  const int id = E(L).AddTrigger(type, pattern != nullptr ? PatternOnly(pattern) : TextMatcher{}, periodMs, ref);
  // An id of 0 means the trigger was refused, so the reference is released and the function is not
  // held.
  if (id == 0) {
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    return luaL_error(L, "too many triggers (at most %d)", static_cast<int>(E(L).limits.maxTriggers));
  }
  PushHandle(L, id);
  return 1;
}

// The pattern is checked before AddTrigger checks the function.
int OnText(lua_State* L) { return AddTrigger(L, kTriggerOnText, CheckPattern(L, 1), 0); }
int OnLine(lua_State* L) { return AddTrigger(L, kTriggerOnLine, CheckPattern(L, 1), 0); }
int Every(lua_State* L) {
  const lua_Integer ms = luaL_checkinteger(L, 1);
  luaL_argcheck(L, ms >= kEveryMinMs, 1, "a period is 10 milliseconds or more");
  return AddTrigger(L, kTriggerEvery, nullptr, ms);
}

// remove(handle) or handle:remove(): true when the trigger was there.
int Remove(lua_State* L) {
  lua_Integer id = 0;
  // An id field that is missing or not an integer reads as 0.
  if (lua_istable(L, 1)) {
    lua_getfield(L, 1, "id");
    id = lua_tointeger(L, -1);
  } else {
    id = luaL_checkinteger(L, 1);
  }
  lua_pushboolean(L, E(L).RemoveTrigger(static_cast<int>(id)));
  return 1;
}

// echo(...) and print(...): the values as text, tab between them.
int Echo(lua_State* L) {
  const int n = lua_gettop(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; ++i) {
    if (i > 1) luaL_addchar(&b, '\t');
    // luaL_tolstring honours __tostring and pushes the text, and luaL_addvalue moves it into the
    // buffer.
    luaL_tolstring(L, i, nullptr);
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  std::size_t len = 0;
  const char* text = lua_tolstring(L, -1, &len);
  // With no echo callback, the text is dropped.
  if (E(L).host.echo) E(L).host.echo(std::string_view(text, len));
  return 0;
}

int Ask(lua_State* L) {
  const char* question = luaL_checkstring(L, 1);
  auto& host = E(L).host;
  // A missing callback or no answer gives nil.
  std::optional<std::string> answer = host.ask ? host.ask(question) : std::nullopt;
  if (!answer) {
    lua_pushnil(L);
  } else {
    lua_pushlstring(L, answer->data(), answer->size());
  }
  return 1;
}

int ScreenLine(lua_State* L) {
  const lua_Integer row = luaL_checkinteger(L, 1);
  auto& host = E(L).host;
  const std::string text = host.screenLine ? host.screenLine(static_cast<int>(row)) : std::string();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int ScreenCursor(lua_State* L) {
  auto& host = E(L).host;
  // Without a cursor callback the cursor reads as 1, 1.
  const auto [column, row] = host.cursor ? host.cursor() : std::pair<int, int>{1, 1};
  lua_pushinteger(L, column);
  lua_pushinteger(L, row);
  return 2;
}

std::filesystem::path StorePath(lua_State* L) { return E(L).folder / E(L).StoreFile(); }

// store(key, value): a string, number or boolean kept for this game; nil
// forgets the key.
int Store(lua_State* L) {
  std::size_t keyLen = 0;
  const char* key = luaL_checklstring(L, 1, &keyLen);
  luaL_argcheck(L, keyLen > 0 && keyLen <= kStoreKeyMax, 1, "a key is 1 to 200 characters");
  const int type = lua_type(L, 2);
  if (type != LUA_TNIL && type != LUA_TNONE && type != LUA_TBOOLEAN && type != LUA_TNUMBER && type != LUA_TSTRING)
    return luaL_argerror(L, 2, "only a string, number, boolean or nil can be kept");
  // lua_tostring turns stack slot 2 into its string in place; the type was read before this, so it
  // still says number.
  if (type == LUA_TNUMBER) lua_tostring(L, 2);  // numbers kept as their text
  std::size_t valueLen = 0;
  const char* text = type == LUA_TNUMBER || type == LUA_TSTRING ? lua_tolstring(L, 2, &valueLen) : nullptr;
  // For nil and booleans valueLen stays 0.
  luaL_argcheck(L, valueLen < kStoreValueMax, 2, "a value is at most 64 KB");
  // The strings and the map live in an inner block so they are destroyed before lua_error, which
  // does not return.
  bool ok = true;
  {
    std::string value;
    // Each value carries a tag, b, n or s, that Recall reads back. Nil leaves the value empty,
    // which erases the key.
    if (type == LUA_TBOOLEAN) value = lua_toboolean(L, 2) ? "btrue" : "bfalse";
    if (type == LUA_TNUMBER) value = "n" + std::string(text, valueLen);
    if (type == LUA_TSTRING) value = "s" + std::string(text, valueLen);
    const auto path = StorePath(L);
    ScriptStore store = ReadStore(path);
    if (value.empty()) {
      store.erase(std::string(key, keyLen));
    } else {
      store[std::string(key, keyLen)] = value;
    }
    std::string why;
    ok = WriteStore(path, store, why);
    // The message is pushed while why is still alive; Lua keeps its own copy.
    if (!ok) lua_pushstring(L, ("store: " + why).c_str());
  }
  if (!ok) return lua_error(L);
  return 0;
}

int Recall(lua_State* L) {
  const std::string key = luaL_checkstring(L, 1);
  const ScriptStore store = ReadStore(StorePath(L));
  auto it = store.find(key);
  // A key that is missing or has an empty value gives nil.
  if (it == store.end() || it->second.empty()) {
    lua_pushnil(L);
    return 1;
  }
  const std::string& v = it->second;
  if (v[0] == 'b') {
    lua_pushboolean(L, v == "btrue");
  } else if (v[0] == 'n') {
    // lua_stringtonumber pushes the number on success and returns 0, pushing nothing, on failure.
    if (lua_stringtonumber(L, v.c_str() + 1) == 0) lua_pushnil(L);
  } else {
    // The tag is stripped from a string value.
    lua_pushlstring(L, v.data() + 1, v.size() - 1);
  }
  return 1;
}

// kind(line): the name of the game line's kind ("command prompt", ...;
// "none" for a line the program does not know).
int Kind(lua_State* L) {
  std::size_t n = 0;
  const char* line = luaL_checklstring(L, 1, &n);
  const GameLine g = ClassifyGameLine(std::string_view(line, n), true);
  const std::string_view name = KindName(g.kind);
  lua_pushlstring(L, name.data(), name.size());
  // A second result carries the line's number.
  lua_pushinteger(L, g.number);
  return 2;
}

// run_macro(name [, {key = value, ...}]): true when it ended normally,
// else nil and why.
int RunMacro(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TTABLE);
  // The arguments as text first (a __tostring may raise an error), then
  // into the map where no error can reach.
  lua_newtable(L);
  // texts is the stack index of the holding table.
  const int texts = lua_gettop(L);
  if (lua_istable(L, 2)) {
    lua_pushnil(L);
    while (lua_next(L, 2) != 0) {
      // Only string keys are taken; other keys are skipped.
      if (lua_type(L, -2) == LUA_TSTRING) {
        luaL_tolstring(L, -1, nullptr);
        // The stack goes from key, value, text to key, value, key, text, so settable stores
        // texts[key] = text. That pops two and leaves key, value.
        lua_pushvalue(L, -3);
        lua_insert(L, -2);
        lua_settable(L, texts);
      }
      // The value is popped, leaving the key for lua_next.
      lua_pop(L, 1);
    }
  }
  // The same inner-block reason as in Store: the map and strings are gone before lua_error could
  // be reached.
  bool ok = true;
  {
    std::map<std::string, std::string> args;
    lua_pushnil(L);
    while (lua_next(L, texts) != 0) {
      std::size_t kn = 0, vn = 0;
      // Every key in texts is a string, so lua_tolstring on it changes nothing that lua_next
      // relies on.
      const char* k = lua_tolstring(L, -2, &kn);
      const char* v = lua_tolstring(L, -1, &vn);
      args[std::string(k, kn)] = std::string(v, vn);
      lua_pop(L, 1);
    }
    auto& host = E(L).host;
    // An empty reason means the macro ended normally.
    const std::string why = host.runMacro ? host.runMacro(name, args) : std::string("no built-in macros here");
    ok = why.empty();
    if (!ok) lua_pushlstring(L, why.data(), why.size());
  }
  if (ok) {
    lua_pushboolean(L, 1);
    return 1;
  }
  // nil goes below the reason, so the results are nil, why.
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

// login.user() and login.send_password(): the password goes from the
// password file to the line; the script never holds it.
int LoginUser(lua_State* L) {
  auto& host = E(L).host;
  // Without a loginUser callback the name is empty.
  const std::string user = host.loginUser ? host.loginUser() : std::string();
  lua_pushlstring(L, user.data(), user.size());
  return 1;
}

int SendPassword(lua_State* L) {
  auto& host = E(L).host;
  // Without a sendPassword callback the result is false.
  lua_pushboolean(L, host.sendPassword && host.sendPassword());
  return 1;
}

}  // namespace

void RegisterScriptApi(lua_State* L) {
  // print is bound to Echo as well, replacing the standard print.
  static const luaL_Reg globals[] = {
      {"send", Send},       {"waitfor", WaitFor}, {"waitline", WaitLine}, {"sleep", Sleep},
      {"on_text", OnText},  {"on_line", OnLine},  {"every", Every},       {"remove", Remove},
      {"echo", Echo},       {"print", Echo},      {"ask", Ask},           {"store", Store},
      {"recall", Recall},   {"kind", Kind},       {"run_macro", RunMacro}, {nullptr, nullptr}};
  lua_pushglobaltable(L);
  luaL_setfuncs(L, globals, 0);
  lua_pop(L, 1);

  // The metatable's __index table holds remove, so a handle finds it by method call.
  luaL_newmetatable(L, kHandleMeta);
  lua_newtable(L);
  lua_pushcfunction(L, Remove);
  lua_setfield(L, -2, "remove");
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);

  // screen and login are global tables of their own rather than single functions.
  static const luaL_Reg screen[] = {{"line", ScreenLine}, {"cursor", ScreenCursor}, {nullptr, nullptr}};
  luaL_newlib(L, screen);
  lua_setglobal(L, "screen");
  static const luaL_Reg login[] = {{"user", LoginUser}, {"send_password", SendPassword}, {nullptr, nullptr}};
  luaL_newlib(L, login);
  lua_setglobal(L, "login");
}

}  // namespace corvane
