#pragma once
// Messages that fit their row: broken or cut at a blank, never inside a
// word. A single word longer than the row is the only thing ever split.

#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.h"

namespace corvane {

// The rows of text at most `width` characters wide, broken at blanks (the
// blank where a row breaks is dropped).
std::vector<std::string> WrapAtWords(std::string_view text, int width);

// The text as far as it fits in `width` characters, cut at a blank.
std::string CutAtWord(std::string_view text, int width);

// Writes text on rows of its own in the current window: a new row first
// unless the cursor is at the start of one, then the wrapped rows, then
// carriage return and line feed. The window's last column is left free
// so that no row wraps by itself.
void WriteWrappedLine(Screen& s, std::string_view text);

// A message of the program's own among the game's text: WriteWrappedLine
// in `colour` on the background in force, after which the colours are
// what they were.
void WriteNotice(Screen& s, std::string_view text, int colour);

}  // namespace corvane
