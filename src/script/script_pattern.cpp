#include "script/script_pattern.h"

#include <lua.hpp>

namespace corvane {
namespace {

// The registry key of string.find as the library made it (the script may
// replace its own string.find; matching never calls the script's).
constexpr const char* kFindKey = "corvane.find";

bool IsQuantifier(char c) { return c == '*' || c == '+' || c == '-' || c == '?'; }

// Calls the saved string.find(line, pattern, init): 0 on no match, else
// the 1-based end of the match, with its start in `start`. -1 on error.
long long Find(lua_State* L, std::string_view line, std::string_view pattern, long long init, long long& start) {
  lua_getfield(L, LUA_REGISTRYINDEX, kFindKey);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return -1;
  }
  lua_pushlstring(L, line.data(), line.size());
  lua_pushlstring(L, pattern.data(), pattern.size());
  lua_pushinteger(L, init);
  if (lua_pcall(L, 3, 2, 0) != LUA_OK) {
    lua_pop(L, 1);
    return -1;
  }
  long long end = 0;
  if (lua_isinteger(L, -2)) {
    start = lua_tointeger(L, -2);
    end = lua_tointeger(L, -1);
  }
  lua_pop(L, 2);
  return end;
}

std::uint16_t PairHash(unsigned char a, unsigned char b) {
  return static_cast<std::uint16_t>((a * 31u + b) & 4095u);
}

// The pairs of a sure text (a few are enough to pass over most lines).
std::vector<std::uint16_t> PairsOf(std::string_view text) {
  constexpr std::size_t kPairsKept = 6;
  std::vector<std::uint16_t> pairs;
  for (std::size_t i = 0; i + 1 < text.size() && pairs.size() < kPairsKept; ++i)
    pairs.push_back(PairHash(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1])));
  return pairs;
}

}  // namespace

void LinePairs::Build(std::string_view line) {
  bits.fill(0);
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const std::uint16_t h = PairHash(static_cast<unsigned char>(line[i]), static_cast<unsigned char>(line[i + 1]));
    bits[h >> 6] |= std::uint64_t{1} << (h & 63);
  }
}

bool MayMatch(const TextMatcher& m, const LinePairs& line) {
  for (std::uint16_t p : m.pairs)
    if (!line.Has(p)) return false;
  return true;
}

void SaveStringFind(lua_State* L) {
  lua_getglobal(L, "string");
  lua_getfield(L, -1, "find");
  lua_setfield(L, LUA_REGISTRYINDEX, kFindKey);
  lua_pop(L, 1);
}

std::string RequiredLiteral(std::string_view p) {
  std::string best, run;
  auto endRun = [&] {
    if (run.size() > best.size()) best = run;
    run.clear();
  };
  std::size_t i = 0;
  if (!p.empty() && p[0] == '^') i = 1;
  while (i < p.size()) {
    const char c = p[i];
    std::string item;  // one literal character, or "" for a class
    std::size_t next = i + 1;
    if (c == '%') {
      if (i + 1 >= p.size()) return "";
      const char e = p[i + 1];
      next = i + 2;
      if (e == 'b') {  // %bxy: a balanced pair
        endRun();
        i = i + 4;
        continue;
      }
      if (e == 'f') {  // %f[set]: a frontier, matches no character
        endRun();
        std::size_t j = i + 2;
        if (j < p.size() && p[j] == '[') {
          ++j;
          if (j < p.size() && p[j] == '^') ++j;
          if (j < p.size()) ++j;  // a ']' first is one of the set
          while (j < p.size() && p[j] != ']') j += (p[j] == '%') ? 2 : 1;
        }
        i = j + 1;
        continue;
      }
      if ((e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z') || (e >= '0' && e <= '9')) {
        item.clear();  // a class or a back reference
      } else {
        item = std::string(1, e);
      }
    } else if (c == '[') {
      std::size_t j = i + 1;
      if (j < p.size() && p[j] == '^') ++j;
      if (j < p.size()) ++j;
      while (j < p.size() && p[j] != ']') j += (p[j] == '%') ? 2 : 1;
      next = j + 1;
    } else if (c == '.' || c == '(' || c == ')') {
      if (c != '.') {  // captures match nothing themselves
        i = next;
        continue;
      }
    } else if (c == '$' && i + 1 == p.size()) {
      break;
    } else {
      item = std::string(1, c);
    }
    const bool quantified = next < p.size() && IsQuantifier(p[next]);
    if (quantified) {
      endRun();
      ++next;
    } else if (item.empty()) {
      endRun();
    } else {
      run += item;
    }
    i = next;
  }
  endRun();
  return best;
}

bool ValidPattern(lua_State* L, std::string_view pattern) {
  long long start = 0;
  return Find(L, "", pattern, 1, start) >= 0;
}

TextMatcher TextOrPattern(lua_State* L, std::string_view pattern) {
  TextMatcher m;
  m.pattern = pattern;
  m.plain = true;
  m.asPattern = ValidPattern(L, pattern);
  if (m.asPattern) m.literal = RequiredLiteral(pattern);
  // Plain text or a pattern: only what both need is sure.
  if (!m.asPattern) {
    m.pairs = PairsOf(m.pattern);
  } else if (m.pattern.find(m.literal) != std::string::npos) {
    m.pairs = PairsOf(m.literal);
  }
  return m;
}

TextMatcher PatternOnly(std::string_view pattern) {
  TextMatcher m;
  m.pattern = pattern;
  m.plain = false;
  m.asPattern = true;
  m.literal = RequiredLiteral(pattern);
  m.pairs = PairsOf(m.literal);
  return m;
}

bool Matches(lua_State* L, const TextMatcher& m, std::string_view line, std::size_t seen) {
  if (m.plain && !m.pattern.empty()) {
    const std::size_t from = seen >= m.pattern.size() ? seen - m.pattern.size() + 1 : 0;
    if (line.find(m.pattern, from) != std::string_view::npos) return true;
  }
  if (!m.asPattern) return false;
  if (!m.literal.empty() && line.find(m.literal) == std::string_view::npos) return false;
  long long init = 1;
  // A match that ends within the text already seen is looked past, a few
  // times at most (only the line a wait began on has such text).
  for (int tries = 0; tries < 64 && init <= static_cast<long long>(line.size()) + 1; ++tries) {
    long long start = 0;
    const long long end = Find(L, line, m.pattern, init, start);
    if (end <= 0 && start == 0) return false;
    if (end > static_cast<long long>(seen) || (end == 0 && start > static_cast<long long>(seen))) return true;
    init = start + 1;
  }
  return false;
}

}  // namespace corvane
