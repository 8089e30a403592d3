/*
 * Tests the code page 437 conversions in both directions. Cp437ToUnicode gives each of the 256
 * byte codes a distinct Unicode glyph, and UnicodeToCp437 turns that glyph back into the same
 * code. Chosen codes must give the listed glyphs. Characters with no code give -1, while some
 * look-alikes share an existing code.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace corvane {
namespace {

TEST(Cp437, EveryCodeComesBackFromItsGlyph) {
  std::set<char32_t> glyphs;
  for (int code = 0; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    glyphs.insert(glyph);
    EXPECT_EQ(UnicodeToCp437(glyph), code) << "code " << code;
  }
  EXPECT_EQ(glyphs.size(), 256u);
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    int code;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x01, U'☺'}, {0x03, U'♥'}, {0x07, U'•'}, {0x0F, U'☼'}, {0x10, U'►'},
      {0x1B, U'←'}, {0x1F, U'▼'}, {'A', U'A'},  {0x7F, U'⌂'}, {0x80, U'Ç'},
      {0x82, U'é'}, {0x9E, U'₧'}, {0xA9, U'⌐'}, {0xB0, U'░'}, {0xB3, U'│'},
      {0xBA, U'║'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xDA, U'┌'},
      {0xDB, U'█'}, {0xDF, U'▀'}, {0xE1, U'ß'}, {0xE6, U'µ'}, {0xF8, U'°'},
      {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.glyph) << "code " << c.code;
}

// β and the ohm sign have no code of their own. They map to the codes of the similar ß (0xE1) and
// Ω (0xEA), while ø gets -1.
TEST(Cp437, TypedCharactersWithoutACodeAndLookAlikes) {
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
  EXPECT_EQ(UnicodeToCp437(U'中'), -1);
  EXPECT_EQ(UnicodeToCp437(U'ø'), -1);
  EXPECT_EQ(UnicodeToCp437(U'β'), 0xE1);
  EXPECT_EQ(UnicodeToCp437(U'Ω'), 0xEA);
  EXPECT_EQ(UnicodeToCp437(U'\u2126'), 0xEA);  // ohm sign
}

}  // namespace
}  // namespace corvane
