#include "core/title_banner.h"

#include <string_view>

#include "core/events.h"
#include "core/terminal.h"
#include "screen/windows.h"

namespace corvane {
namespace {

// Shorter than the status line, so writing it never wraps and scrolls the
// one-row window away.
constexpr std::string_view kTitleLine =
    "Corvane  v1.00   A terminal for Tradewars 2002 with trade and probe macros";
static_assert(kTitleLine.size() < kScreenColumns);

constexpr int kTitlePauseMs = 4000;

}  // namespace

void ShowTitleBanner(Terminal& t) {
  Screen& s = t.screen;
  SetNormalColours(s);
  s.depth = 0;
  s.buffersProvided = true;
  SetWindow(s, 1, 1, kScreenColumns, kScreenRows);
  ClearWindow(s);
  SelectWindow(s, StatusLine);
  SetTextColour(s, colour::White);
  SetBackground(s, colour::Red);
  ClearWindow(s);
  HideCursor(s);
  WriteText(s, kTitleLine);
  Pause(t, kTitlePauseMs);
  SelectWindow(s, TerminalWindow);
  SetNormalColours(s);
  ClearWindow(s);
  ShowCursor(s);
}

}  // namespace corvane
