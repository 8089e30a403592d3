/*
 * Builds one constant table of extended-key bindings and answers every question about keys from
 * it. RunKeyBinding finds a scan code through FindKeyBinding's linear search and calls its action;
 * a code missing from the table falls back to the text the player bound to it. The help screen and
 * --help read the same entries through KeyBindings, KeyName and MacroKeyNames, so what they show
 * follows the table's order. Two compile-time checks hold the table to its rules. Small wrappers
 * fit features that need arguments or extra steps to the one-argument KeyAction signature.
 */
#include "core/key_table.h"

#include <array>
#include <string>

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
#include "platform/key_codes.h"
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

// Alt-X only clears the flag; MainLoop's while sees it at its next test, so the current pass
// finishes first.
void EndTerminal(Terminal& t) { t.core.TerminalRunning = false; }

// The macros leave their title in the status line; the labels come back
// once they end.
template <KeyAction Macro>
void ThenStatusLine(Terminal& t) {
  // The macro runs to its end before the redraw, so the labels replace whatever title it left.
  Macro(t);
  DrawStatusLine(t.screen);
}

// The launch menu always leaves the input line off.
void OpenLaunchMenu(Terminal& t) {
  LaunchMenu(t);
  // Cleared after the menu returns, whatever the menu itself set, so the redraw below shows the
  // status line without the input line.
  t.core.InputLineMode = false;
  DrawStatusLine(t.screen);
}

// Both Alt-D and Alt-J bind here, with the same fixed carrier wait.
void RedialBoard(Terminal& t) { Redial(t, kRedialCarrierWait); }

// F2 to F4 act only on capture file 1; these wrappers supply the file number that KeyAction cannot
// carry.
void OpenCaptureFile1(Terminal& t) { OpenCapture(t, 1); }
void CloseCaptureFile1(Terminal& t) { CloseCapture(t, 1); }
void SaveCaptureFile1(Terminal& t) { SaveCapture(t, 1); }

// The colours are set before the clear so the emptied window takes white on black.
void ClearTerminal(Terminal& t) {
  SetTextColour(t.screen, colour::White);
  SetBackground(t.screen, colour::Black);
  ClearWindow(t.screen);
}

using G = KeyGroup;

// Order matters: FindKeyBinding returns the first entry with a scan code, so a repeated code would
// never reach its later entry, and the help lists follow this order. An entry without a sixth
// field gets WhileMacro::Dropped.
constexpr std::array kBindings = {
    // A running macro reads Alt-Q itself; in the main loop it stops the
    // player's script.
    KeyBinding{scan::AltQ, G::Macro, "Stop the macro", "stop a running macro (ESC does too) or script",
               StopScript, WhileMacro::Stops},
    KeyBinding{scan::AltR, G::Macro, "Run a script", "list the scripts in SCRIPTS/ and run one", ChooseScript},
    KeyBinding{scan::AltT, G::Macro, "Trade macro", "trade between two ports", ThenStatusLine<PairTrade>},
    KeyBinding{scan::AltS, G::Macro, "Steal macro", "steal/sell macro", ThenStatusLine<StealSell>},
    KeyBinding{scan::Alt5, G::Macro, "5 Pt. Steal macro", "five-point steal/sell macro",
               ThenStatusLine<FivePointStealSell>},
    KeyBinding{scan::Alt6, G::Macro, "Multi-Steal macro", "multi steal/sell macro",
               ThenStatusLine<MultiStealSell>},
    KeyBinding{scan::Alt7, G::Macro, "Half-Steal macro", "half steal macro", ThenStatusLine<HalfSteal>},
    KeyBinding{scan::AltL, G::Macro, "Launch macros", "probe launch menu", OpenLaunchMenu},
    KeyBinding{scan::AltW, G::Macro, "Level diagram", "level diagram", LevelDiagram},
    KeyBinding{scan::F5, G::Macro, "CIM capture", "CIM capture", CimCapture},
    KeyBinding{scan::F1, G::FunctionKey, "Help", "help screen", ShowHelpScreen, WhileMacro::Works},
    KeyBinding{scan::F2, G::FunctionKey, "Open capture", "open capture file 1", OpenCaptureFile1},
    KeyBinding{scan::F3, G::FunctionKey, "Close capture", "close capture file 1", CloseCaptureFile1},
    KeyBinding{scan::F4, G::FunctionKey, "Save capture", "save capture file 1", SaveCaptureFile1},
    KeyBinding{scan::F6, G::FunctionKey, "Capture menu", "capture buffer menu, text upload", BufferMenu},
    KeyBinding{scan::F8, G::FunctionKey, "Recall input line", "recall the input line", RecallInputLine},
    KeyBinding{scan::F10, G::FunctionKey, "Settings", "settings", SettingsDialog},
    KeyBinding{scan::ShiftF1, G::FunctionKey, "Dial once", "dial a directory entry once", DialOnce},
    KeyBinding{scan::PgUp, G::FunctionKey, "Upload X/Y/ZMODEM", "upload (XMODEM, YMODEM, ZMODEM)", UploadMenu},
    KeyBinding{scan::PgDn, G::FunctionKey, "Download X/Y/ZMDM", "download (XMODEM, YMODEM, ZMODEM)",
               DownloadMenu},
    KeyBinding{scan::AltA, G::AltKey, "ANSI on/off", "ANSI on/off", ToggleAnsi},
    KeyBinding{scan::AltB, G::AltKey, "Scrollback",
               "scrollback: PgUp/PgDn, Up/Down, Home/End, / find, n next, ESC leaves", OpenScrollbackView,
               WhileMacro::Works},
    KeyBinding{scan::AltC, G::AltKey, "Clear screen", "clear the terminal window", ClearTerminal},
    KeyBinding{scan::AltD, G::AltKey, "Redial", "redial (opens on the entry last connected)", RedialBoard},
    KeyBinding{scan::AltJ, G::AltKey, "Redial", "redial (as Alt-D)", RedialBoard},
    KeyBinding{scan::AltE, G::AltKey, "Echo on/off", "local echo on/off", ToggleEcho},
    KeyBinding{scan::AltF, G::AltKey, "Directory", "directory listing", ListDirectory},
    KeyBinding{scan::AltG, G::AltKey, "Replay game text", "replay a recorded game script", ReplayGameScript},
    KeyBinding{scan::AltH, G::AltKey, "Strip 8th bit", "strip the eighth bit on/off", ToggleStripping},
    KeyBinding{scan::AltI, G::AltKey, "Input line on/off", "input line on/off", ToggleInputLine},
    KeyBinding{scan::AltN, G::AltKey, "Run a program", "run another program", RunExternalProgram},
    KeyBinding{scan::AltV, G::AltKey, "View text file", "view a text file", ViewTextFile},
    KeyBinding{scan::AltZ, G::AltKey, "TW tips & help", "advice pages", TipsMenu},
    KeyBinding{scan::AltEquals, G::AltKey, "Debug on/off", "debug on/off", ToggleDebug},
    KeyBinding{scan::AltX, G::AltKey, "Exit Corvane", "leave Corvane", EndTerminal},
};

// Runs over every entry at compile time. "Download X/Y/ZMDM" is 8 + 1 + 8 = 17 characters, exactly
// kBriefMax; one more character would stop the build.
constexpr bool BriefsFit() {
  for (const KeyBinding& b : kBindings)
    if (b.brief.size() > kBriefMax) return false;
  return true;
}
static_assert(BriefsFit(), "a help screen text is wider than its column");

// Catches an entry marked Works whose action is nullptr, which would open nothing over a running
// macro.
constexpr bool WorkingKeysHaveFeatures() {
  for (const KeyBinding& b : kBindings)
    if (b.whileMacro == WhileMacro::Works && b.action == nullptr) return false;
  return true;
}
static_assert(WorkingKeysHaveFeatures(), "a key that works during a macro opens nothing");

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const KeyBinding> KeyBindings() { return kBindings; }

const KeyBinding* FindKeyBinding(int scanCode) {
  for (const KeyBinding& b : kBindings)
    if (b.scanCode == scanCode) return &b;
  return nullptr;
}

// A bound entry with no action does nothing here and does not fall through to the player's text;
// only codes absent from the table reach SendKeyText.
void RunKeyBinding(Terminal& t, int scanCode) {
  if (const KeyBinding* b = FindKeyBinding(scanCode)) {
    if (b->action != nullptr) b->action(t);
    return;
  }
  // A key the program leaves free may send the player's text.
  SendKeyText(t, scanCode, true);
}

std::string KeyName(const KeyBinding& b) { return ScanCodeName(b.scanCode); }

// Walks the table in order and puts the joiner only between names. With Works and " and ", F1
// comes before Alt-B in the table, giving "F1 and Alt-B"; no matching key gives an empty string.
std::string MacroKeyNames(WhileMacro role, std::string_view joiner) {
  std::string names;
  for (const KeyBinding& b : kBindings) {
    if (b.whileMacro != role) continue;
    if (!names.empty()) names += joiner;
    names += KeyName(b);
  }
  return names;
}

}  // namespace corvane
