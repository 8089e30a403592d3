#pragma once
// The lines that scrolled off the top of the terminal window, newest last,
// with their colours: a ring of the last kScrollbackLines. Lines are
// numbered from the first one ever kept, so a number keeps naming the
// same line while newer ones arrive (until the ring overwrites it).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "screen/screen_model.h"

namespace corvane {

constexpr std::uint64_t kScrollbackLines = 5000;

using ScrollbackRow = std::array<Cell, kScreenColumns>;

struct Scrollback {
  // Room for all the lines is reserved with the first line kept; the ring
  // then fills it and wraps, so keeping a line never allocates.
  std::vector<ScrollbackRow> rows;
  std::uint64_t kept = 0;  // lines ever kept
};

// Copies one 80-cell row into the ring.
void KeepLine(Scrollback& b, std::span<const Cell, kScreenColumns> row);
// The oldest line still held, and one past the newest.
std::uint64_t FirstLine(const Scrollback& b);
std::uint64_t EndLine(const Scrollback& b);
// Only for FirstLine(b) <= n < EndLine(b).
const ScrollbackRow& LineAt(const Scrollback& b, std::uint64_t n);

struct ScrollbackMatch {
  std::uint64_t line = 0;
  int column = 1;  // 1-based, where the text begins
  friend bool operator==(const ScrollbackMatch&, const ScrollbackMatch&) = default;
};

// The nearest place, going back from (line, column), where text begins:
// on that line only left of column, then on the older lines (rightmost
// first). Letters match without regard to case. A line past the newest
// counts as the newest line searched whole.
std::optional<ScrollbackMatch> FindBackward(const Scrollback& b, std::string_view text,
                                            std::uint64_t line, int column);

}  // namespace corvane
