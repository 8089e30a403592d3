#include "core/key_table.h"

#include <array>

#include "ansi/replay.h"
#include "ansi/text_viewer.h"
#include "capture/buffer_menu.h"
#include "capture/capture.h"
#include "capture/directory_listing.h"
#include "core/help_screen.h"
#include "core/input_line.h"
#include "core/scrollback_view.h"
#include "core/settings_dialog.h"
#include "core/terminal.h"
#include "core/toggles.h"
#include "dialer/dial_menu.h"
#include "dialer/redial.h"
#include "macros/cim.h"
#include "macros/steal.h"
#include "macros/trade.h"
#include "sectors/launch_menu.h"
#include "sectors/level_diagram.h"
#include "shell/run_program.h"
#include "shell/tips.h"
#include "transfer/transfer_menus.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

void EndTerminal(Terminal& t) { t.core.TerminalRunning = false; }

// The macros leave their title in the status line; the labels come back
// once they end.
template <KeyAction Macro>
void ThenStatusLine(Terminal& t) {
  Macro(t);
  DrawStatusLine(t.screen);
}

// The launch menu always leaves the input line off.
void OpenLaunchMenu(Terminal& t) {
  LaunchMenu(t);
  t.core.InputLineMode = false;
  DrawStatusLine(t.screen);
}

void RedialBoard(Terminal& t) { Redial(t, kRedialCarrierWait); }

void OpenCaptureFile1(Terminal& t) { OpenCapture(t, 1); }
void CloseCaptureFile1(Terminal& t) { CloseCapture(t, 1); }
void SaveCaptureFile1(Terminal& t) { SaveCapture(t, 1); }

void ClearTerminal(Terminal& t) {
  SetTextColour(t.screen, colour::White);
  SetBackground(t.screen, colour::Black);
  ClearWindow(t.screen);
}

constexpr std::array kBindings = {
    KeyBinding{59, "F1", ShowHelpScreen},
    KeyBinding{60, "F2", OpenCaptureFile1},
    KeyBinding{61, "F3", CloseCaptureFile1},
    KeyBinding{62, "F4", SaveCaptureFile1},
    KeyBinding{63, "F5", CimCapture},
    KeyBinding{64, "F6", BufferMenu},
    KeyBinding{66, "F8", RecallInputLine},
    KeyBinding{84, "Shift-F1", DialOnce},
    KeyBinding{68, "F10", SettingsDialog},
    KeyBinding{73, "PgUp", UploadMenu},
    KeyBinding{81, "PgDn", DownloadMenu},
    KeyBinding{30, "Alt-A", ToggleAnsi},
    KeyBinding{48, "Alt-B", OpenScrollbackView},
    KeyBinding{46, "Alt-C", ClearTerminal},
    KeyBinding{32, "Alt-D", RedialBoard},
    KeyBinding{18, "Alt-E", ToggleEcho},
    KeyBinding{33, "Alt-F", ListDirectory},
    KeyBinding{34, "Alt-G", ReplayGameScript},
    KeyBinding{35, "Alt-H", ToggleStripping},
    KeyBinding{23, "Alt-I", ToggleInputLine},
    KeyBinding{38, "Alt-L", OpenLaunchMenu},
    KeyBinding{49, "Alt-N", RunExternalProgram},
    KeyBinding{31, "Alt-S", ThenStatusLine<StealSell>},
    KeyBinding{36, "Alt-J", RedialBoard},
    KeyBinding{20, "Alt-T", ThenStatusLine<PairTrade>},
    KeyBinding{47, "Alt-V", ViewTextFile},
    KeyBinding{17, "Alt-W", LevelDiagram},
    KeyBinding{45, "Alt-X", EndTerminal},
    KeyBinding{44, "Alt-Z", TipsMenu},
    KeyBinding{124, "Alt-5", ThenStatusLine<FivePointStealSell>},
    KeyBinding{125, "Alt-6", ThenStatusLine<MultiStealSell>},
    KeyBinding{126, "Alt-7", ThenStatusLine<HalfSteal>},
    KeyBinding{131, "Alt-=", ToggleDebug},
};

}  // namespace

std::span<const KeyBinding> KeyBindings() { return kBindings; }

void RunKeyBinding(Terminal& t, int scanCode) {
  for (const KeyBinding& b : kBindings) {
    if (b.scanCode == scanCode) {
      b.action(t);
      return;
    }
  }
}

}  // namespace corvane
