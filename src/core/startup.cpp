#include "core/startup.h"

#include <array>
#include <string>

#include "ansi/interpreter.h"
#include "capture/capture.h"
#include "core/config.h"
#include "core/events.h"
#include "core/line_watch.h"
#include "core/main_loop.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "core/title_banner.h"
#include "dialer/connection.h"
#include "dialer/dial_file.h"
#include "macros/trade_startup.h"
#include "sectors/sector_state.h"
#include "script/key_text_terminal.h"
#include "script/script_terminal.h"
#include "platform/exit_chain.h"
#include "screen/boxes.h"
#include "dialog/menu.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "screen/wrapped_text.h"
#include "transfer/zmodem_autostart.h"

namespace corvane {
namespace {

constexpr std::array<unsigned, 7> kMenuSpeeds = {300, 1200, 2400, 9600, 19200, 38400, 57600};
// Over telnet there is no port to choose; the line is "port 1" at a
// nominal speed the telnet line ignores.
constexpr unsigned kTelnetNominalSpeed = 57600;

void ClosePortAtExit(void* context) { ClosePort(static_cast<Terminal*>(context)->serial); }

void AskPortAndSpeed(Terminal& t) {
  SetTextColour(t.screen, colour::White);
  SetBackground(t.screen, colour::Blue);
  TitleBox(t.screen, 2, 2, "Choose Modem Port");
  MenuList ports;
  ports.Add("1) Com1 (external modem)");
  ports.Add("2) Com2 (internal modem)");
  ports.Add("3) Com3 (internal modem)");
  ports.Add("4) Com4 (internal modem)");
  t.core.PortNumber = ChooseFromMenu(DialogFor(t), 30, 10, ports);

  TitleBox(t.screen, 2, 2, "Choose Baud Rate ");
  MenuList speeds;
  for (unsigned s : kMenuSpeeds) speeds.Add(std::to_string(s));
  int chosen = ChooseFromMenu(DialogFor(t), 20, 10, speeds);
  t.core.LineSpeed = kMenuSpeeds[static_cast<std::size_t>(chosen < 1 ? 1 : chosen) - 1];
}

// The command line's host, connected without freezing the screen: ESC
// gives up and the terminal runs on with the line closed.
void ConnectCommandLineHost(Terminal& t) {
  const std::string& target = t.core.telnetTarget;
  WriteNotice(t.screen, "Connecting to " + target + " (ESC gives up)...", colour::Yellow);
  const ConnectResult result = ConnectTelnet(t, target, kTelnetConnectWait);
  t.connection.inUse = target;
  if (result.outcome == Connect::Connected) return;
  t.serial.lastOpen = OpenResult::NoDevice;
  t.serial.openFailure = target + ": " + result.reason;
}

}  // namespace

void InitialiseState(Terminal& t) {
  AddExitHook(ClosePortAtExit, &t);
  // Before any other reader of the command line: --script's path is not theirs.
  InstallScripts(t);
  InstallCaptureHooks(t);
  InstallZmodemAutoStart(t);
  t.screen.boxStyle = BoxStyle::Double;
  t.screen.menuEscape = false;
  t.ansi = AnsiState{};
  t.dial.DialerDelay = 4.0;
  t.input = InputLineState{};
  InitTradeSettings(t);
  InitSectorAnalysis(t.sectors);
  ReadUniverseSize(t.sectors, t.core.commandLine);
  t.core.telnetTarget = TelnetTarget(t.core.commandLine);
  t.core.telnet = !t.core.telnetTarget.empty();
  t.core.lineWatch = LineWatchState{};
  t.core.idleHooks.push_back(WatchLine);
}

void StartUpSteps(Terminal& t) {
  t.core.LocalEcho = false;
  t.core.DebugMode = false;
  t.core.ReceiveMask = 255;
  t.core.TerminalRunning = true;
  t.core.InputLineMode = false;

  SetTextColour(t.screen, colour::White);
  SetBackground(t.screen, colour::Blue);
  SetWindow(t.screen, 1, 1, kScreenColumns, kScreenRows);
  ClearWindow(t.screen);

  InitCaptures(t);
  t.core.ExternalProgramPath.clear();
  SetCursorLimits(t, 1, 1, 80, 24);

  if (t.core.telnet) {
    t.core.PortNumber = 1;
    t.core.LineSpeed = kTelnetNominalSpeed;
  } else if (auto settings = ReadPortSettings(t.core.commandLine)) {
    t.core.PortNumber = settings->port;
    t.core.LineSpeed = settings->speed;
  } else {
    AskPortAndSpeed(t);
  }

  BindModemStream(t.serial, t.core.PortNumber, t.core.LineSpeed, 'N', 8, 1);
  if (t.core.telnet) {
    ConnectCommandLineHost(t);
  } else {
    OpenModemStream(t.serial);
    if (t.serial.open) t.connection.inUse = t.serial.line->Describe();
  }

  LoadDialDirectory(t, "VERADA.LST");
  if (t.core.telnet) {
    AddCommandLineHost(t.dial, t.core.telnetTarget);
    t.connection.entry = TelnetEntryPosition(t.dial, t.core.telnetTarget);
  }

  RaiseDtr(t.serial);
  Pause(t, 500);
  if (!CarrierDetected(t.serial)) FlushReceiveRing(t.serial);

  ShowTitleBanner(t);

  SelectWindow(t.screen, StatusLine);
  DrawLabelBar(t.screen, StatusLabels());
  SelectWindow(t.screen, TerminalWindow);
  SetNormalColours(t.screen);
  GoTo(t.screen, 1, 1);

  ReadExternalProgramPath(t);
  ClearWindow(t.screen);

  std::string failure = OpenFailureText(t);
  if (!failure.empty()) WriteNotice(t.screen, failure, colour::LightRed);
  // The configuration is optional: one that cannot be read is said, and
  // the start goes on without it.
  std::string configRefusal;
  if (!ReadConfigFile(&configRefusal) && !configRefusal.empty())
    WriteNotice(t.screen, configRefusal + "; its settings are not used.", colour::LightRed);
  LoadKeyTexts(t);
}

void ShutDownSteps(Terminal& t) {
  ReleaseScreen(t.screen);
  CloseModemStream(t.serial);
  ReleaseDialDirectory(t);
  ShutdownCaptures(t);

  SetTextColour(t.screen, colour::LightCyan);
  SetBackground(t.screen, colour::Blue);
  SelectWindow(t.screen, StatusLine);
  ClearWindow(t.screen);
  std::string banner = "     Corvane v1.00 for ";
  WriteText(t.screen, banner);
  SetTextColour(t.screen, colour::White);
  // What was used: the entry last connected, else the host or device.
  std::string board = t.connection.inUse;
  if (board.empty()) board = "COM" + std::to_string(t.core.PortNumber);
  // A glyph in the row's last column would scroll the one-row window.
  WriteText(t.screen, CutAtWord(board, kScreenColumns - 1 - static_cast<int>(banner.size())));
  ShowScreen(t, true);
  // The host terminal's own screen comes back at exit; the banner is
  // printed there so it stays, as it stayed on the PC's top row.
  SetExitMessage(banner + board + "\n");

  ClosePort(t.serial);
}

void StartUp(Terminal& t) {
  InitialiseState(t);
  StartUpSteps(t);
  MainLoop(t);
  ShutDownSteps(t);
  ExitProgram(0);
}

}  // namespace corvane
