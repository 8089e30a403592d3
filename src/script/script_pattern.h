#pragma once
// The patterns a script waits for and triggers on: plain text, or a Lua
// pattern, always the script's own. Game text is only ever the subject of
// a match, never a pattern.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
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
  // The pairs of neighbouring characters of the text every match holds,
  // hashed: a line that lacks one cannot match.
  std::vector<std::uint16_t> pairs;
};

// The hashed pairs of neighbouring characters a line holds, made once per
// line so that each trigger's test of it is a few bit looks.
struct LinePairs {
  std::array<std::uint64_t, 64> bits{};
  void Build(std::string_view line);
  bool Has(std::uint16_t pair) const { return (bits[pair >> 6] >> (pair & 63)) & 1u; }
};
// Whether the line may hold the matcher's sure text.
bool MayMatch(const TextMatcher& m, const LinePairs& line);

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
