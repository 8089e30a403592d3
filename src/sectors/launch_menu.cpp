/*
 * Shows the Alt-L menu in the terminal window and runs the chosen sector operation until X or Esc
 * is pressed. Each pass redraws the menu, reads one key, folds it to upper case and looks it up in
 * OperationFor. The overlay is closed while an operation runs, so the operation draws on the plain
 * terminal, and it is reopened for the next round. Colours go back to normal on the way out.
 */
#include "sectors/launch_menu.h"

#include <array>
#include <cctype>

#include "core/events.h"
#include "core/terminal.h"
#include "screen/overlay.h"
#include "platform/key_codes.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "sectors/probe_launch.h"
#include "sectors/sector_lists.h"
#include "sectors/longest_shots.h"
#include "sectors/mine_disruptor.h"

namespace corvane {
namespace {

constexpr std::array<std::string_view, 6> kMenuLines = {
    "A. Eprobe Launch                F. Load Extreme Sectors ",
    "B. Collect Unknown Sectors      G. Save Extreme Sectors ",
    "C. Display Unknown Sectors      H. Display Extreme Sectors",
    "D. Find Longest Distances",
    "E. Mine Disruptor Launch",
    "X. Exit",
};

using Operation = void (*)(Terminal&);

// Only the upper-case letters A to H pick an operation. Any other key gives nullptr, which the
// menu loop skips without leaving.
Operation OperationFor(int key) {
  switch (key) {
    case 'A': return ProbeLaunch;
    case 'B': return CollectUnknownSectors;
    case 'C': return ShowUnknownSectors;
    case 'D': return FindLongestShots;
    case 'E': return MineDisruptorLaunch;
    case 'F': return LoadExtremeSectors;
    case 'G': return SaveExtremeSectors;
    case 'H': return ShowExtremeSectors;
    default: return nullptr;
  }
}

void DrawMenu(Screen& s) {
  SelectWindow(s, TerminalWindow);
  SetTextColour(s, colour::LightRed);
  SetBackground(s, colour::Black);
  ClearWindow(s);
  GoTo(s, 22, 5);
  WriteText(s, "Corvane Launch Menu");
  SetTextColour(s, colour::Cyan);
  for (std::size_t i = 0; i < kMenuLines.size(); ++i) {
    GoTo(s, 1, 10 + static_cast<int>(i));
    WriteText(s, kMenuLines[i]);
  }
  SetTextColour(s, colour::LightRed);
  // Leaves the cursor on row 16, just below the six menu lines on rows 10 to 15.
  GoTo(s, 1, 16);
}

}  // namespace

void LaunchMenu(Terminal& t) {
  Screen& s = t.screen;
  Overlay window(s);
  for (;;) {
    DrawMenu(s);
    int key = ReadKey(t);
    if (key == key::Extended) {
      ReadKey(t);  // an extended key's scan code: not a menu choice
      continue;
    }
    // Folding the key to upper case lets lower-case letters choose too, so "x" exits like "X".
    key = std::toupper(key);
    if (key == 'X' || key == key::Esc) break;
    const Operation op = OperationFor(key);
    if (!op) continue;
    // The menu overlay is closed before the operation runs so that the operation has the whole
    // terminal window. After it returns, the overlay is reopened and the loop redraws the menu
    // into it.
    window.Close();
    op(t);
    window.Reopen();
  }
  SetNormalColours(s);
}

}  // namespace corvane
