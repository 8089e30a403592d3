#pragma once
// The capture-on mark: while either capture file records, the status
// line's labels end with a mark that says so, so that a capture left
// running is never forgotten.

#include <string_view>

namespace corvane {

struct Terminal;

// Right of the labels, which end before it.
inline constexpr int kCaptureMarkColumn = 75;
inline constexpr std::string_view kCaptureMark = "\x07" "CAP";

// Draws or clears the mark when the status line shows the labels; leaves
// the screen untouched when it is already right (a title or message in
// the status line is left alone).
void ShowCaptureMark(Terminal& t);

}  // namespace corvane
