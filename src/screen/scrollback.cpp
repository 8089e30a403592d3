/*
 * Keeps rows that scrolled off the terminal window in a fixed ring and searches them backward for
 * text. KeepLine grows the vector until it holds kScrollbackLines rows, then overwrites slot kept
 * % kScrollbackLines. FirstLine and EndLine bound the line numbers still held, and LineAt maps a
 * number to its slot. FindBackward walks from a given line and column toward older lines, testing
 * the rightmost start first.
 */
#include "screen/scrollback.h"

#include <algorithm>

namespace corvane {
namespace {

// Only ASCII A-Z are folded; every other byte, including code-page-437 letters above 127, must
// match exactly.
std::uint8_t Folded(std::uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + 32) : c; }

// The caller keeps at + text.size() within kScreenColumns; FindBackward ensures this through
// lastStart.
bool MatchesAt(const ScrollbackRow& row, std::string_view text, std::size_t at) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Folded(row[at + i].ch) != Folded(static_cast<std::uint8_t>(text[i]))) return false;
  return true;
}

}  // namespace

void KeepLine(Scrollback& b, std::span<const Cell, kScreenColumns> row) {
  // While the ring is filling, kept equals rows.size(), so the new row is slot kept. For example,
  // kept 3 grows the vector to 4 and writes index 3.
  if (b.rows.size() < kScrollbackLines) {
    if (b.rows.capacity() < kScrollbackLines) b.rows.reserve(kScrollbackLines);
    b.rows.emplace_back();
  }
  // Once the ring is full, kept 5000 writes slot 0 over the oldest line.
  std::copy(row.begin(), row.end(), b.rows[b.kept % kScrollbackLines].begin());
  ++b.kept;
}

std::uint64_t FirstLine(const Scrollback& b) {
  return b.kept > kScrollbackLines ? b.kept - kScrollbackLines : 0;
}

std::uint64_t EndLine(const Scrollback& b) { return b.kept; }

const ScrollbackRow& LineAt(const Scrollback& b, std::uint64_t n) { return b.rows[n % kScrollbackLines]; }

std::optional<ScrollbackMatch> FindBackward(const Scrollback& b, std::string_view text,
                                            std::uint64_t line, int column) {
  if (text.empty() || text.size() > kScreenColumns || EndLine(b) == 0) return std::nullopt;
  // The last 0-based start at which text still fits, e.g. 75 for five characters.
  const std::size_t lastStart = kScreenColumns - text.size();
  // Start positions (0-based) below `limit` are searched on the first line.
  std::size_t limit = static_cast<std::size_t>(std::max(column - 1, 0));
  if (line >= EndLine(b)) {
    line = EndLine(b) - 1;
    limit = kScreenColumns;
  }
  const std::uint64_t first = FirstLine(b);
  // Counts from line down to first inclusive; testing before the decrement avoids unsigned wrap
  // when first is 0.
  for (std::uint64_t n = line + 1; n-- > first;) {
    const ScrollbackRow& row = LineAt(b, n);
    // With column 10, starts 8 down to 0 are tried; a match at 8 is reported as column 9.
    for (std::size_t at = std::min(limit, lastStart + 1); at-- > 0;)
      if (MatchesAt(row, text, at)) return ScrollbackMatch{n, static_cast<int>(at) + 1};
    // Every older line is searched whole.
    limit = kScreenColumns;
  }
  return std::nullopt;
}

}  // namespace corvane
