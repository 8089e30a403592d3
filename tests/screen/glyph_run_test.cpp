// A run of glyphs written at once leaves the screen as writing them one by
// one does: across the window's right edge, its last row (scrolling, with
// the scrollback keeping the rows that leave) and narrow windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

struct RunCase {
  const char* name;
  Window window;
  int column, row;  // where the cursor starts, in the window
  std::size_t length;
};

const RunCase kRunCases[] = {
    {"within the row", {1, 2, 80, 25}, 5, 3, 20},
    {"up to the last column", {1, 2, 80, 25}, 61, 3, 20},
    {"over the right edge", {1, 2, 80, 25}, 75, 3, 20},
    {"over the last row: scrolls", {1, 2, 80, 25}, 70, 24, 300},
    {"longer than the window", {1, 2, 80, 25}, 1, 1, 80 * 30 + 7},
    {"a narrow window", {20, 5, 40, 10}, 15, 6, 100},
    {"a window one column wide", {10, 5, 10, 8}, 1, 2, 9},
};

Screen Prepared(const RunCase& c) {
  Screen s;
  for (int r = 1; r <= kScreenRows; ++r)
    for (int col = 1; col <= kScreenColumns; ++col)
      s.model.at(col, r) = Cell{static_cast<std::uint8_t>('a' + (r + col) % 26), 0x07};
  SetWindow(s, c.window.left, c.window.top, c.window.right, c.window.bottom);
  GoTo(s, c.column, c.row);
  s.attribute = 0x1E;
  return s;
}

TEST(GlyphRun, LeavesTheScreenAsGlyphByGlyph) {
  for (const RunCase& c : kRunCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> run(c.length);
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = static_cast<std::uint8_t>(0x30 + i % 70);
    Screen one = Prepared(c);
    for (std::uint8_t b : run) WriteGlyph(one, b);
    Screen all = Prepared(c);
    WriteGlyphs(all, run);
    EXPECT_EQ(all.model.cells, one.model.cells);
    EXPECT_EQ(all.model.cursorColumn, one.model.cursorColumn);
    EXPECT_EQ(all.model.cursorRow, one.model.cursorRow);
    EXPECT_EQ(all.scrollback.kept, one.scrollback.kept);
    EXPECT_EQ(all.scrollback.rows, one.scrollback.rows);
  }
}

}  // namespace
}  // namespace corvane
