/*
 * Checks RequiredLiteral, which finds the literal text any match of a Lua pattern must contain.
 */
#include <gtest/gtest.h>

#include "script/script_pattern.h"

namespace corvane {
namespace {

TEST(ScriptPattern, TheTextAPatternCannotDoWithout) {
  struct Case {
    const char* pattern;
    const char* literal;
  };
  const Case cases[] = {
      {"^Command %[TL=", "Command [TL="},
      {"Sector  : (%d+)", "Sector  : "},
      {"[Pp]ause", "ause"},
      {"abc?de", "ab"},
      {"a.b", "a"},
      {"%d+ turns", " turns"},
      {"colou?r", "colo"},
      {"%bxy", ""},
      {"%f[%w]Warps", "Warps"},
      {"x-yz$", "yz"},
      {"%%done", "%done"},
      {"", ""},
  };
  // Where several runs are required the longest wins, the first on a tie: "abc?de" gives "ab", not
  // "de".
  for (const Case& c : cases) EXPECT_EQ(RequiredLiteral(c.pattern), c.literal) << c.pattern;
}

}  // namespace
}  // namespace corvane
