#pragma once
// The patterns a script waits for and triggers on: plain text, or a Lua
// pattern, always the script's own. Game text is only ever the subject of
// a match, never a pattern.

#include <cstddef>
#include <string>
#include <string_view>

struct lua_State;

namespace corvane {

struct TextMatcher {
  std::string pattern;
  bool plain = true;       // a line holding the text matches
  bool asPattern = false;  // a line that the Lua pattern finds matches
  // Text every line the Lua pattern finds must hold: a line without it
  // is passed over without asking Lua. "" when nothing is sure.
  std::string literal;
};

// The longest run of characters a Lua pattern matches only as themselves
// and cannot leave out; "" when there is none.
std::string RequiredLiteral(std::string_view pattern);

// Keeps the string library's find where matching finds it (called once
// the library is open, before the script runs).
void SaveStringFind(lua_State* L);

// Whether `pattern` is a well-formed Lua pattern (string.find on it
// raises no error).
bool ValidPattern(lua_State* L, std::string_view pattern);

// A matcher for waitfor: plain text, and the Lua pattern too when it is
// one. For the triggers and waitline: the Lua pattern only.
TextMatcher TextOrPattern(lua_State* L, std::string_view pattern);
TextMatcher PatternOnly(std::string_view pattern);

// Whether the matcher finds `line` with a match that ends beyond the
// first `seen` characters (text already looked at before a wait began
// does not end it again).
bool Matches(lua_State* L, const TextMatcher& m, std::string_view line, std::size_t seen = 0);

}  // namespace corvane
