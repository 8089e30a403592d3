/*
 * Lays the screen out as a one-row status line above the terminal window, switching between them
 * with SetWindow and recording in model.statusUse what the status line holds. SaveScreen and
 * RestoreScreen form a counted stack: each save raises depth, only the first kSavedScreens levels
 * copy cells and statusUse, and each restore undoes one save. The drawing helpers write at the
 * cursor in the current window, in the colours in force.
 */
#include "screen/windows.h"

#include <array>

namespace corvane {
namespace {

// The number is how many leading characters are drawn highlighted: 2 marks "F1", 4 marks "PgUp".
constexpr std::array<StatusLabel, 7> kStatusLabels{{
    {"F1-Help", 2},
    {"F2-Open", 2},
    {"F3-Close", 2},
    {"F4-Save", 2},
    {"F5-CIM   ", 2},
    {"PgUp-Upload", 4},
    {"PgDn-DnLoad", 4},
}};

void WriteRun(Screen& s, std::uint8_t c, int count) {
  for (int i = 0; i < count; ++i) WriteChar(s, c);
}

}  // namespace

std::span<const StatusLabel> StatusLabels() { return kStatusLabels; }

void SelectWindow(Screen& s, int n) {
  // Any number other than the two windows changes nothing.
  if (n == StatusLine) {
    SetWindow(s, 1, 1, kScreenColumns, 1);
    s.model.statusUse = StatusUse::Title;
  } else if (n == TerminalWindow)
    SetWindow(s, 1, kTerminalWindowTop, kScreenColumns, kScreenRows);
}

void SelectStatusMessage(Screen& s) {
  SelectWindow(s, StatusLine);
  s.model.statusUse = StatusUse::Message;
}

void SetNormalColours(Screen& s) {
  SetTextColour(s, colour::White);
  SetBackground(s, colour::Black);
}

void SetPromptColours(Screen& s) {
  SetTextColour(s, colour::Yellow);
  SetBackground(s, colour::Blue);
}

void GoToTerminal(Screen& s, int column, int row) {
  SelectWindow(s, TerminalWindow);
  GoTo(s, column, row);
}

CursorPosition SaveScreen(Screen& s) {
  ++s.depth;
  // A save past kSavedScreens only counts, so that its restore still pairs with it.
  if (s.depth <= kSavedScreens)
    s.saved[static_cast<std::size_t>(s.depth - 1)] = SavedScreen{s.model.cells, s.model.statusUse};
  // The cursor is handed back but not stored; putting it back is the caller's job.
  return CursorPosition{CursorColumn(s), CursorRow(s)};
}

void RestoreScreen(Screen& s) {
  // Only a level that stored a copy is put back. The version bump lets the console see the change.
  if (s.depth >= 1 && s.depth <= kSavedScreens) {
    const SavedScreen& saved = s.saved[static_cast<std::size_t>(s.depth - 1)];
    s.model.cells = saved.cells;
    s.model.statusUse = saved.statusUse;
    ++s.model.version;
  }
  // A restore with no save outstanding leaves depth at 0.
  if (s.depth > 0) --s.depth;
}

void DrawLabelBar(Screen& s, std::span<const StatusLabel> labels) {
  s.model.statusUse = StatusUse::Labels;
  SetTextColour(s, colour::White);
  SetBackground(s, colour::Blue);
  ClearWindow(s);
  for (const StatusLabel& label : labels) {
    // The highlight is clamped to the label: -1 highlights nothing, and a count past the end
    // highlights it all.
    std::size_t h = static_cast<std::size_t>(label.highlighted < 0 ? 0 : label.highlighted);
    if (h > label.text.size()) h = label.text.size();
    // Each label has a blank on either side.
    WriteChar(s, ' ');
    SetTextColour(s, colour::LightCyan);
    WriteText(s, label.text.substr(0, h));
    SetTextColour(s, colour::White);
    WriteText(s, label.text.substr(h));
    WriteChar(s, ' ');
  }
}

void DrawStatusLine(Screen& s) {
  // The cursor is read before the switch so that GoTo can return it to the terminal window after
  // the bar is drawn.
  const int column = CursorColumn(s);
  const int row = CursorRow(s);
  SelectWindow(s, StatusLine);
  DrawLabelBar(s, StatusLabels());
  SelectWindow(s, TerminalWindow);
  SetNormalColours(s);
  GoTo(s, column, row);
}

void SingleBox(Screen& s, int left, int top, int right, int bottom) {
  // Cells between the corners; left 10, right 20 gives 9.
  const int run = right - left - 1;
  GoTo(s, left, top);
  WriteChar(s, 218);
  WriteRun(s, 196, run);
  WriteChar(s, 191);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    GoTo(s, left, row);
    WriteChar(s, 179);
    GoTo(s, right, row);
    WriteChar(s, 179);
  }
  GoTo(s, left, bottom);
  WriteChar(s, 192);
  WriteRun(s, 196, run);
  WriteChar(s, 217);
}

void BoxedWindow(Screen& s, int left, int top, int right, int bottom) {
  // The whole screen is selected so that the frame, one cell outside the given area, can be drawn.
  // The window is then narrowed to the inside.
  SetWindow(s, 1, 1, kScreenColumns, kScreenRows);
  SingleBox(s, left - 1, top - 1, right + 1, bottom + 1);
  SetWindow(s, left, top, right, bottom);
}

void HorizontalRule(Screen& s, int style, int row) {
  GoTo(s, 1, row);
  // Style 1 selects one character and any other style the other; the rule is 79 cells from column
  // 1.
  WriteRun(s, style == 1 ? 196 : 205, kScreenColumns - 1);
}

void ReleaseScreen(Screen& s) {
  SetNormalColours(s);
  GoTo(s, 1, 1);
  ClearWindow(s);
  // The screen is left cleared, white on black, with the cursor home.
  s.buffersProvided = false;
}

}  // namespace corvane
