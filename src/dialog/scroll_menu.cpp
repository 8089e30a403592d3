/*
 * Runs a long boxed menu that shows rows items at a time. ChooseFromScrollMenu sizes the box and
 * draws it with Draw, then reads the keys itself; it moves the 1-based marked item and uses
 * ScrolledTop to pick the first item on view before each redraw. Typed characters collect until
 * Enter and are matched against each item's first word by MatchTyped. ESC ends the menu with 0
 * only while the Screen's menuEscape flag is set, and it clears that flag.
 */
#include "dialog/scroll_menu.h"

#include <algorithm>
#include <string_view>

#include "dialog/line_editor.h"
#include "platform/key_codes.h"
#include "screen/boxes.h"

namespace corvane {
namespace {

// Character codes written as the pointer and, on the box's top and bottom borders, as the marks
// that show more items lie above or below the view.
constexpr std::uint8_t kPointer = 16;
constexpr std::uint8_t kMoreAbove = 24;
constexpr std::uint8_t kMoreBelow = 25;

char FoldLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Text up to the first blank, or the whole item when it has no blank.
std::string_view FirstWord(std::string_view item) { return item.substr(0, item.find(' ')); }

bool EqualFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldLetter(x) == FoldLetter(y); });
}

struct View {
  int column = 0;
  int row = 0;
  int width = 0;
  int rows = 0;
};

// Redraws the whole box. Items top to top+rows-1, or fewer at the list's end, each start with the
// pointer or a blank, then the first word in white and the rest in light grey, all cut to width-3
// characters.
void Draw(Screen& s, const View& v, const std::vector<std::string>& items, int top, int marked) {
  const int count = static_cast<int>(items.size());
  SetTextColour(s, colour::White);
  SetBackground(s, colour::Blue);
  for (int r = v.row + 1; r <= v.row + v.rows; ++r) {
    GoTo(s, v.column, r);
    WriteText(s, std::string(static_cast<std::size_t>(v.width), ' '));
  }
  DrawBox(s, v.column, v.row, v.width, v.rows + 2);
  for (int i = 0; i < v.rows && top + i <= count; ++i) {
    const std::string& item = items[static_cast<std::size_t>(top + i - 1)];
    const std::string_view first = FirstWord(item);
    GoTo(s, v.column + 1, v.row + 1 + i);
    WriteChar(s, top + i == marked ? kPointer : ' ');
    SetTextColour(s, colour::White);
    WriteText(s, first.substr(0, static_cast<std::size_t>(std::max(v.width - 3, 0))));
    SetTextColour(s, colour::LightGrey);
    // What does not fit in the box is cut, not wrapped onto the next row.
    const std::size_t room = static_cast<std::size_t>(std::max(v.width - 3, 0));
    const std::string_view shown = std::string_view(item).substr(0, room);
    // The rest begins after the first word; when the first word is itself cut, min keeps that
    // start inside the shown text.
    WriteText(s, shown.substr(std::min(first.size(), shown.size())));
  }
  SetTextColour(s, colour::White);
  if (top > 1) {
    GoTo(s, v.column + v.width - 3, v.row);
    WriteChar(s, kMoreAbove);
  }
  const int last = std::min(top + v.rows - 1, count);
  if (last < count) {
    GoTo(s, v.column + v.width - 3, v.row + v.rows + 1);
    WriteChar(s, kMoreBelow);
  }
  // The position text, such as " 11-20 of 42 " at 12 characters, is written only when it fits with
  // 6 to spare, so a box narrower than 18 goes without it.
  const std::string where = " " + std::to_string(top) + "-" + std::to_string(last) + " of " + std::to_string(count) + " ";
  if (static_cast<int>(where.size()) + 6 <= v.width) {
    GoTo(s, v.column + 2, v.row + v.rows + 1);
    WriteText(s, where);
  }
}

// The item whose first word was typed; when several match, the last wins.
int MatchTyped(const std::vector<std::string>& items, std::string_view typed) {
  int answer = 0;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!typed.empty() && EqualFolded(typed, FirstWord(items[i]))) answer = static_cast<int>(i + 1);
  return answer;
}

}  // namespace

// Moves the view only as far as needed to show marked. With rows 10 and count 42, top 1 and marked
// 12 give 3, and going back up to marked 2 then gives 2. The clamp keeps the last page full, with
// top at most count-rows+1, and rows below 1 count as 1.
int ScrolledTop(int top, int marked, int rows, int count) {
  rows = std::max(rows, 1);
  if (marked < top) top = marked;
  if (marked > top + rows - 1) top = marked - rows + 1;
  return std::clamp(top, 1, std::max(count - rows + 1, 1));
}

int ChooseFromScrollMenu(const Dialog& d, int column, int row, const std::vector<std::string>& items, int rows,
                         const MenuMarking& marking) {
  Screen& s = d.screen;
  const int count = static_cast<int>(items.size());
  // Nothing to choose: waiting would never end.
  if (count == 0) return 0;
  std::size_t longest = 0;
  for (const std::string& item : items) longest = std::max(longest, std::min(item.size(), kMaxTextLength));
  // The width is the longest item, cut at kMaxTextLength, plus 4, but it never reaches past the
  // screen's right edge from column.
  const int width = std::min(static_cast<int>(longest) + 4, kScreenColumns - column + 1);
  // Rows are clamped to 1 to count, so a short list gets a box no taller than its items.
  const View view{column, row, width, std::clamp(rows, 1, count)};
  int marked = std::clamp(marking.marked, 1, count);
  // Starting from top 1 puts a marked item that lies below the first boxful on the lowest row.
  int top = ScrolledTop(1, marked, view.rows, count);
  Draw(s, view, items, top, marked);
  if (marking.onMark) marking.onMark(marked);
  std::string typed;
  for (;;) {
    const int k = d.nextKey() & 0xFF;
    if (s.menuEscape && k == key::Esc) {
      s.menuEscape = false;
      return 0;
    }
    if (k == key::Enter) {
      // Enter alone takes the marked item. Enter after typing takes the matched item, or drops the
      // text and goes on when nothing matches.
      if (typed.empty()) break;
      if (const int chosen = MatchTyped(items, typed); chosen != 0) {
        marked = chosen;
        break;
      }
      typed.clear();
      continue;
    }
    // Every other key, Backspace included, is added to the typed text up to kMaxTextLength, and
    // nothing is written to the screen.
    if (k != key::Extended) {
      if (typed.size() < kMaxTextLength) typed.push_back(static_cast<char>(k));
      continue;
    }
    int next = marked;
    switch (d.nextKey() & 0xFF) {
      // Up and Down wrap at the ends, while PgUp, PgDn, Home and End stop at the first and last
      // items.
      case scan::Up: next = marked == 1 ? count : marked - 1; break;
      case scan::Down: next = marked == count ? 1 : marked + 1; break;
      case scan::PgUp: next = std::max(marked - view.rows, 1); break;
      case scan::PgDn: next = std::min(marked + view.rows, count); break;
      case scan::Home: next = 1; break;
      case scan::End: next = count; break;
      default: continue;  // any other extended key is ignored
    }
    // Any movement key discards what was typed.
    typed.clear();
    // Nothing is redrawn or reported when the key leaves the mark in place, as PgUp on item 1
    // does.
    if (next == marked) continue;
    marked = next;
    top = ScrolledTop(top, marked, view.rows, count);
    Draw(s, view, items, top, marked);
    if (marking.onMark) marking.onMark(marked);
  }
  SetTextColour(s, colour::White);
  return marked;
}

}  // namespace corvane
