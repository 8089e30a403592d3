/*
 * Draws the scrollback over a copy of the screen model, with paging and a search, while the real
 * model keeps changing beneath. Lines are addressed by absolute numbers between FirstLine and
 * EndLine, so a position stays meaningful as old lines are overwritten; Clamp pulls the view back
 * inside that range before each key and each drawing. ScrollbackViewKey sends a key either to the
 * browse handlers or to the find-text editor, and bumps the model version so the console draws
 * again. ShownScreen copies the model into the state's own ScreenModel and draws the lines and the
 * bar over it.
 */
#include "core/scrollback_view.h"

#include <algorithm>
#include <string_view>

#include "core/events.h"
#include "core/terminal.h"
#include "platform/key_codes.h"
#include "screen/screen.h"

namespace corvane {
namespace {

constexpr int kFirstViewRow = 2;
constexpr int kBarRow = kScreenRows;
// Attribute bytes hold the background in the high nibble and the foreground in the low one, as
// Reversed's swap relies on.
constexpr std::uint8_t kBarColours = 0x30;  // black on cyan
constexpr std::uint8_t kBlankColours = 0x07;
// Signed so it can be negated for paging back in MoveBy.
constexpr std::int64_t kPage = kScrollbackViewRows;

constexpr std::string_view kEmpty = "Nothing has scrolled off the window yet.";
// 24 and 25 are the arrows up and down.
constexpr std::string_view kBrowseKeys = "PgUp PgDn \x18\x19 Home End  / find  n next  ESC leaves ";
constexpr std::string_view kFindKeys = "Enter finds  ESC cancels ";

std::uint64_t LastTop(const Scrollback& b) {
  const std::uint64_t first = FirstLine(b);
  const std::uint64_t end = EndLine(b);
  return end - first > static_cast<std::uint64_t>(kPage) ? end - static_cast<std::uint64_t>(kPage) : first;
}

// Older lines may have been overwritten and newer ones kept since the
// last look: the view stays on its lines while they are held.
void Clamp(ScrollbackViewState& v, const Scrollback& b) {
  // std::clamp needs low <= high, which holds because LastTop never returns less than FirstLine. A
  // match whose line was overwritten is dropped, so n starts over from the view.
  v.top = std::clamp(v.top, FirstLine(b), LastTop(b));
  if (v.match && v.match->line < FirstLine(b)) v.match.reset();
}

void MoveBy(ScrollbackViewState& v, const Scrollback& b, std::int64_t lines) {
  if (lines < 0) {
    // Unsigned arithmetic: subtracting only when there is room keeps top from wrapping below
    // FirstLine. Moving forward may overshoot, and Clamp pulls it back to LastTop.
    const auto back = static_cast<std::uint64_t>(-lines);
    v.top = v.top - FirstLine(b) > back ? v.top - back : FirstLine(b);
  } else {
    v.top += static_cast<std::uint64_t>(lines);
  }
  Clamp(v, b);
}

// One past the newest line in view: where a new search starts from.
std::uint64_t ViewEnd(const ScrollbackViewState& v, const Scrollback& b) {
  return std::min(v.top + static_cast<std::uint64_t>(kPage), EndLine(b));
}

// A fresh search starts from the end of the view at column 1. Once there is a match, n starts from
// that match's line and column instead. The note's wording tells the two failures apart.
void Find(ScrollbackViewState& v, const Scrollback& b) {
  if (v.findText.empty()) {
    v.note = "Type / and the text to find.";
    return;
  }
  std::optional<ScrollbackMatch> found =
      v.match ? FindBackward(b, v.findText, v.match->line, v.match->column)
              : FindBackward(b, v.findText, ViewEnd(v, b), 1);
  if (!found) {
    v.note = std::string(v.match ? "No more \"" : "Not found: \"") + v.findText + "\"";
    return;
  }
  v.note.clear();
  v.match = found;
  if (found->line < v.top || found->line >= ViewEnd(v, b)) {
    v.top = found->line > FirstLine(b) + kPage / 2 ? found->line - kPage / 2 : FirstLine(b);
    Clamp(v, b);
  }
}

void BrowseScan(Terminal& t, int scan) {
  ScrollbackViewState& v = t.scrollView;
  const Scrollback& b = t.screen.scrollback;
  switch (scan) {
    case scan::PgUp: MoveBy(v, b, -kPage); break;
    case scan::PgDn: MoveBy(v, b, kPage); break;
    case scan::Up: MoveBy(v, b, -1); break;
    case scan::Down: MoveBy(v, b, 1); break;
    case scan::Home: v.top = FirstLine(b); break;
    case scan::End: v.top = LastTop(b); break;
    // Alt-B closes the view it opened; any other extended key is ignored.
    case scan::AltB: v.open = false; break;
    default: break;
  }
}

void BrowseKey(Terminal& t, int code) {
  ScrollbackViewState& v = t.scrollView;
  if (code == key::Esc) {
    v.open = false;
  } else if (code == '/') {
    v.typingFindText = true;
    v.typed.clear();
    v.note.clear();
  } else if (code == 'n' || code == 'N') {
    Find(v, t.screen.scrollback);
  }
}

void FindTextKey(Terminal& t, int code) {
  ScrollbackViewState& v = t.scrollView;
  if (code == key::Esc) {
    v.typingFindText = false;
  } else if (code == key::Enter) {
    // Enter on an empty entry keeps the previous search. A new text drops the old match, so the
    // search starts from the view's end.
    v.typingFindText = false;
    if (v.typed.empty()) return;
    v.findText = v.typed;
    v.match.reset();
    Find(v, t.screen.scrollback);
  } else if (code == key::Backspace || code == key::Delete) {
    if (!v.typed.empty()) v.typed.pop_back();
  } else if (code >= ' ' && v.typed.size() < kMaxFindText) {
    v.typed.push_back(static_cast<char>(code));
  }
}

// Columns are 1-based; text that would pass the last column is cut off.
void Put(ScreenModel& m, int column, int row, std::string_view text, std::uint8_t attr) {
  for (char c : text) {
    if (column > kScreenColumns) return;
    m.at(column++, row) = Cell{static_cast<std::uint8_t>(c), attr};
  }
}

// Swaps the three foreground and background colour bits and drops the 0x08 and 0x80 bits. For
// example 0x1E becomes (0xE & 7) << 4 = 0x60 plus (0x1 & 7) = 0x61.
std::uint8_t Reversed(std::uint8_t attr) {
  return static_cast<std::uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
}

void DrawLines(const ScrollbackViewState& v, const Scrollback& b, ScreenModel& m) {
  for (int i = 0; i < kScrollbackViewRows; ++i) {
    const int row = kFirstViewRow + i;
    const std::uint64_t n = v.top + static_cast<std::uint64_t>(i);
    // Rows past the newest line are blanked, so the model's own text never shows through the view.
    if (n >= EndLine(b)) {
      for (int c = 1; c <= kScreenColumns; ++c) m.at(c, row) = Cell{' ', kBlankColours};
      continue;
    }
    const ScrollbackRow& line = LineAt(b, n);
    std::copy(line.begin(), line.end(), &m.at(1, row));
    if (v.match && v.match->line == n) {
      // The highlight covers the length of the search text from the match column, clipped at the
      // right edge because end is exclusive.
      const int end = std::min<int>(v.match->column + static_cast<int>(v.findText.size()), kScreenColumns + 1);
      for (int c = v.match->column; c < end; ++c) m.at(c, row).attr = Reversed(m.at(c, row).attr);
    }
  }
  if (EndLine(b) == 0) Put(m, 2, kFirstViewRow, kEmpty, kBlankColours);
}

// The left text is chosen by priority: the find prompt, then the last search's note, then empty,
// then the position. With FirstLine 100, top 127 and EndLine 150 it reads "Scrollback 28-50 of
// 50".
void DrawBar(const ScrollbackViewState& v, const Scrollback& b, ScreenModel& m) {
  std::string left;
  std::string_view right = kBrowseKeys;
  if (v.typingFindText) {
    left = " Find: " + v.typed;
    right = kFindKeys;
  } else if (!v.note.empty()) {
    left = " " + v.note;
  } else if (EndLine(b) == 0) {
    left = " Scrollback: empty";
  } else {
    const std::uint64_t first = FirstLine(b);
    left = " Scrollback " + std::to_string(v.top - first + 1) + "-" + std::to_string(ViewEnd(v, b) - first) +
           " of " + std::to_string(EndLine(b) - first);
  }
  for (int c = 1; c <= kScreenColumns; ++c) m.at(c, kBarRow) = Cell{' ', kBarColours};
  const int rightColumn = kScreenColumns + 1 - static_cast<int>(right.size());
  // The key hints are drawn only if the left text leaves a gap of at least two columns. The left
  // text is written last, so it wins any overlap.
  if (static_cast<int>(left.size()) + 2 < rightColumn) Put(m, rightColumn, kBarRow, right, kBarColours);
  Put(m, 1, kBarRow, left, kBarColours);
  // The cursor shows only while a find text is typed, just after that text.
  m.cursorVisible = v.typingFindText;
  m.cursorColumn = std::min(static_cast<int>(left.size()) + 1, kScreenColumns);
  m.cursorRow = kBarRow;
}

}  // namespace

// Opens on the newest page and clears the match and the note, but keeps findText, so n repeats the
// last search.
void OpenScrollbackView(Terminal& t) {
  ScrollbackViewState& v = t.scrollView;
  v.open = true;
  v.top = LastTop(t.screen.scrollback);
  v.typingFindText = false;
  v.match.reset();
  v.note.clear();
  ++t.screen.model.version;  // the view is to be drawn
}

bool ScrollbackViewOpen(const Terminal& t) { return t.scrollView.open; }

void ScrollbackViewKey(Terminal& t, int code) {
  ScrollbackViewState& v = t.scrollView;
  // Clamped first because the model may have scrolled lines away since the last key.
  Clamp(v, t.screen.scrollback);
  if (code == key::Extended) {
    // The scan code is read even while typing, so it is taken off the queue rather than left to be
    // read as a typed key.
    const int scan = ReadKey(t);
    if (!v.typingFindText) BrowseScan(t, scan);
  } else if (v.typingFindText) {
    FindTextKey(t, code);
  } else {
    BrowseKey(t, code);
  }
  // The view changed, or the model beneath is to be shown again.
  ++t.screen.model.version;
}

// Copies the whole model on every call while the view is open. The returned reference points at
// v.shown and holds only until the next call.
const ScreenModel& ShownScreen(Terminal& t) {
  ScrollbackViewState& v = t.scrollView;
  if (!v.open) return t.screen.model;
  const Scrollback& b = t.screen.scrollback;
  Clamp(v, b);
  v.shown = t.screen.model;
  DrawLines(v, b, v.shown);
  DrawBar(v, b, v.shown);
  return v.shown;
}

}  // namespace corvane
