// The text-file viewer: asks for a name, then shows the file a page at a
// time until its end, each page closed by a prompt read up to Enter.
#include "ansi/text_viewer.h"

#include <optional>

#include "ansi/replay_file.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "dialog/line_editor.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr std::string_view kBanner = " === ALT V -- VIEWING TEXT FILE === ";
constexpr std::string_view kNamePrompt = " Name of File To Be Viewed?";
constexpr std::string_view kRetryPrompt = " Invalid Filename.  New Name for Text File?";
constexpr std::string_view kExitPrompt = " Press Enter to Exit ";
constexpr std::string_view kContinuePrompt = " Press Enter to Continue ";
constexpr std::size_t kTabWidth = 8;

// Rows of the window a shown line takes: a line of exactly 80 cells fills
// its row and leaves the cursor at the start of the next one.
int RowsFor(const Screen& s, std::string_view shown) {
  const int width = WindowWidth(s);
  const int cells = static_cast<int>(shown.size());
  return cells == 0 ? 1 : (cells + width - 1) / width;
}

// Glyphs only: a BS or BEL inside a line must not move the cursor or
// ring, so that every line takes the rows it was counted for.
void ShowLine(Screen& s, std::string_view shown) {
  for (char c : shown) WriteGlyph(s, static_cast<std::uint8_t>(c));
  if (shown.empty() || CursorColumn(s) != 1) WriteLine(s, "");
}

// Reads and shows one page: up to 21 lines, fewer when long lines would
// run past the 21st row. A line that does not fit waits in `held` for the
// next page.
void ShowPage(Screen& s, ViewerFile& file, std::optional<std::string>& held) {
  int lines = 0;
  int rows = 0;
  while (lines < kViewerPageLines && (held || !file.AtEnd())) {
    std::string shown = held ? *held : ExpandTabs(file.ReadLine(kMaxTextLength));
    held.reset();
    const int needed = RowsFor(s, shown);
    if (lines > 0 && rows + needed > kViewerPageLines) {
      held = std::move(shown);
      return;
    }
    ShowLine(s, shown);
    rows += needed;
    ++lines;
  }
}

void ShowPages(Terminal& t, ViewerFile& file) {
  Screen& s = t.screen;
  std::optional<std::string> held;
  bool atEnd = false;
  do {
    ClearWindow(s);
    ShowPage(s, file, held);
    atEnd = !held && file.AtEnd();
    if (atEnd && !file.ReadError().empty())
      WriteLine(s, " The rest could not be read: " + file.ReadError());
    else
      WriteLine(s, "");
    WriteLine(s, atEnd ? kExitPrompt : kContinuePrompt);
    EditLine(DialogFor(t));
  } while (!atEnd);
}

}  // namespace

std::string ExpandTabs(std::string_view line) {
  std::string shown;
  for (char c : line) {
    if (shown.size() >= kMaxTextLength) break;
    if (c == '\t') {
      shown.append(kTabWidth - shown.size() % kTabWidth, ' ');
    } else {
      shown.push_back(c);
    }
  }
  if (shown.size() > kMaxTextLength) shown.resize(kMaxTextLength);
  return shown;
}

void ViewTextFile(Terminal& t) {
  Screen& s = t.screen;
  SetTextColour(s, colour::White);
  SetBackground(s, colour::Blue);
  Overlay window(s, AfterOverlay::TerminalNormal);
  SelectWindow(s, StatusLine);
  ClearWindow(s);
  WriteText(s, kBanner);
  SelectWindow(s, TerminalWindow);
  GoTo(s, window.Cursor().column, window.Cursor().row);
  WriteLine(s, "");
  WriteLine(s, kNamePrompt);

  ViewerFile file;
  if (OpenTypedFile(t, file, kRetryPrompt)) ShowPages(t, file);
  file.Close();
}

}  // namespace corvane
