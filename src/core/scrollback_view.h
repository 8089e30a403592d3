#pragma once
// Alt-B: the lines that scrolled off the terminal window, shown over it,
// with paging and a case-insensitive search. The view is drawn over what
// the console is given, never into the screen model: the main loop goes on
// receiving, capturing and interpreting into the model beneath, and leaving
// the view shows the model as it is by then.

#include <cstdint>
#include <optional>
#include <string>

#include "screen/screen_model.h"
#include "screen/scrollback.h"

namespace corvane {

struct Terminal;

// Rows 2 to 24 show lines; row 25 is the view's own bar.
constexpr int kScrollbackViewRows = kScreenRows - 2;
constexpr std::size_t kMaxFindText = 60;

struct ScrollbackViewState {
  bool open = false;
  std::uint64_t top = 0;  // the line in the view's first row
  bool typingFindText = false;
  std::string typed;
  std::string findText;  // the text "n" looks for
  std::optional<ScrollbackMatch> match;
  std::string note;  // the outcome of the last search, in the bar
  // The screen model with the view over it: what the console is given.
  ScreenModel shown;
};

// Alt-B in the key table.
void OpenScrollbackView(Terminal& t);
bool ScrollbackViewOpen(const Terminal& t);
// A key code the main loop read while the view is open; after a 0 the
// scan code is read here.
void ScrollbackViewKey(Terminal& t, int code);
// The screen model, or while the view is open the model with the view
// drawn over its terminal window.
const ScreenModel& ShownScreen(Terminal& t);

}  // namespace corvane
