#pragma once
// One-line editor at the cursor and the reader of numbers typed on a line.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dialog/dialog.h"

namespace corvane {

constexpr std::size_t kMaxTextLength = 255;

// Backspace, Left, Right; overwrite inside the text. ESC gives "".
std::string EditLine(const Dialog& d);
// The same, where ESC and Alt-Q both leave the question: left is set and
// the text is "".
std::string EditLine(const Dialog& d, bool& left);
// Reads n reals typed on one line; false (values all 0) when fewer than n
// words were typed or one of the first n is not a number.
bool ReadNumbers(const Dialog& d, std::span<double> values);
// A whole word as a decimal real: optional sign, digits, decimal point,
// exponent ("1.2x", "inf" and "0x10" are not numbers).
std::optional<double> ParseDecimalReal(std::string_view word);

}  // namespace corvane
