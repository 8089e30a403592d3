#pragma once
// Code page 437, the PC's character set, and Unicode. The screen model holds
// CP437 codes; the host terminal shows Unicode glyphs and sends typed text
// as UTF-8.

#include <cstdint>

namespace corvane {

// The glyph the PC showed for a code: the control range 1 to 31 and 127 as
// their pictures (1 is ☺, 16 is ►), the upper half as code page 437. Code 0
// gives U+0000; the PC showed it blank.
char32_t Cp437ToUnicode(std::uint8_t code);

// The CP437 code of a character, or -1 when the PC had none. ASCII maps to
// itself; the glyph pictures map back to their codes, so this inverts
// Cp437ToUnicode for all 256 codes. A few look-alikes are accepted too
// (Greek beta and mu, the ohm sign...).
int UnicodeToCp437(char32_t ch);

}  // namespace corvane
