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
#include "script/key_text_terminal.h"
#include "script/script_terminal.h"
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

using G = KeyGroup;

constexpr std::array kBindings = {
    // A running macro reads Alt-Q itself; in the main loop it stops the
    // player's script.
    KeyBinding{16, "Alt-Q", G::Macro, "Stop the macro", "stop a running macro (ESC does too) or script",
               StopScript},
    KeyBinding{19, "Alt-R", G::Macro, "Run a script", "list the scripts in SCRIPTS/ and run one", ChooseScript},
    KeyBinding{20, "Alt-T", G::Macro, "Trade macro", "trade between two ports", ThenStatusLine<PairTrade>},
    KeyBinding{31, "Alt-S", G::Macro, "Steal macro", "steal/sell macro", ThenStatusLine<StealSell>},
    KeyBinding{124, "Alt-5", G::Macro, "5 Pt. Steal macro", "five-point steal/sell macro",
               ThenStatusLine<FivePointStealSell>},
    KeyBinding{125, "Alt-6", G::Macro, "Multi-Steal macro", "multi steal/sell macro",
               ThenStatusLine<MultiStealSell>},
    KeyBinding{126, "Alt-7", G::Macro, "Half-Steal macro", "half steal macro", ThenStatusLine<HalfSteal>},
    KeyBinding{38, "Alt-L", G::Macro, "Launch macros", "probe launch menu", OpenLaunchMenu},
    KeyBinding{17, "Alt-W", G::Macro, "Level diagram", "level diagram", LevelDiagram},
    KeyBinding{63, "F5", G::Macro, "CIM capture", "CIM capture", CimCapture},
    KeyBinding{59, "F1", G::FunctionKey, "Help", "help screen", ShowHelpScreen},
    KeyBinding{60, "F2", G::FunctionKey, "Open capture", "open capture file 1", OpenCaptureFile1},
    KeyBinding{61, "F3", G::FunctionKey, "Close capture", "close capture file 1", CloseCaptureFile1},
    KeyBinding{62, "F4", G::FunctionKey, "Save capture", "save capture file 1", SaveCaptureFile1},
    KeyBinding{64, "F6", G::FunctionKey, "Capture menu", "capture buffer menu, text upload", BufferMenu},
    KeyBinding{66, "F8", G::FunctionKey, "Recall input line", "recall the input line", RecallInputLine},
    KeyBinding{68, "F10", G::FunctionKey, "Settings", "settings", SettingsDialog},
    KeyBinding{84, "Shift-F1", G::FunctionKey, "Dial once", "dial a directory entry once", DialOnce},
    KeyBinding{73, "PgUp", G::FunctionKey, "Upload X/Y/ZMODEM", "upload (XMODEM, YMODEM, ZMODEM)", UploadMenu},
    KeyBinding{81, "PgDn", G::FunctionKey, "Download X/Y/ZMDM", "download (XMODEM, YMODEM, ZMODEM)",
               DownloadMenu},
    KeyBinding{30, "Alt-A", G::AltKey, "ANSI on/off", "ANSI on/off", ToggleAnsi},
    KeyBinding{48, "Alt-B", G::AltKey, "Scrollback",
               "scrollback: PgUp/PgDn, Up/Down, Home/End, / find, n next, ESC leaves", OpenScrollbackView},
    KeyBinding{46, "Alt-C", G::AltKey, "Clear screen", "clear the terminal window", ClearTerminal},
    KeyBinding{32, "Alt-D", G::AltKey, "Redial", "redial (opens on the entry last connected)", RedialBoard},
    KeyBinding{36, "Alt-J", G::AltKey, "Redial", "redial (as Alt-D)", RedialBoard},
    KeyBinding{18, "Alt-E", G::AltKey, "Echo on/off", "local echo on/off", ToggleEcho},
    KeyBinding{33, "Alt-F", G::AltKey, "Directory", "directory listing", ListDirectory},
    KeyBinding{34, "Alt-G", G::AltKey, "Replay game text", "replay a recorded game script", ReplayGameScript},
    KeyBinding{35, "Alt-H", G::AltKey, "Strip 8th bit", "strip the eighth bit on/off", ToggleStripping},
    KeyBinding{23, "Alt-I", G::AltKey, "Input line on/off", "input line on/off", ToggleInputLine},
    KeyBinding{49, "Alt-N", G::AltKey, "Run a program", "run another program", RunExternalProgram},
    KeyBinding{47, "Alt-V", G::AltKey, "View text file", "view a text file", ViewTextFile},
    KeyBinding{44, "Alt-Z", G::AltKey, "TW tips & help", "advice pages", TipsMenu},
    KeyBinding{131, "Alt-=", G::AltKey, "Debug on/off", "debug on/off", ToggleDebug},
    KeyBinding{45, "Alt-X", G::AltKey, "Exit Corvane", "leave Corvane", EndTerminal},
};

constexpr bool BriefsFit() {
  for (const KeyBinding& b : kBindings)
    if (b.brief.size() > kBriefMax) return false;
  return true;
}
static_assert(BriefsFit(), "a help screen text is wider than its column");

}  // namespace

std::span<const KeyBinding> KeyBindings() { return kBindings; }

void RunKeyBinding(Terminal& t, int scanCode) {
  for (const KeyBinding& b : kBindings) {
    if (b.scanCode == scanCode) {
      if (b.action != nullptr) b.action(t);
      return;
    }
  }
  // A key the program leaves free may send the player's text.
  SendKeyText(t, scanCode, true);
}

}  // namespace corvane
