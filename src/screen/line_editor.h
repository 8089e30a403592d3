#pragma once
// One-line editor at the cursor and the reader of numbers typed on a line.

#include <span>
#include <string>

namespace corvane {

struct Terminal;

constexpr std::size_t kMaxTextLength = 255;

// Backspace, Left, Right; overwrite inside the text. ESC gives "".
std::string EditLine(Terminal& t);
// Reads n reals typed on one line; false (values all 0) when fewer than n
// words were typed or one of the first n is not a number.
bool ReadNumbers(Terminal& t, std::span<double> values);

}  // namespace corvane
