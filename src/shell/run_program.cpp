#include "shell/run_program.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/file_prompt.h"
#include "core/events.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "macros/macro_display.h"
#include "platform/child_process.h"
#include "platform/exit_chain.h"
#include "platform/console.h"
#include "dialog/line_editor.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "shell/swap_file.h"

namespace corvane {
namespace {

constexpr int kPromptColumn = 5;
constexpr std::size_t kPromptWidth = 57;
constexpr std::string_view kPromptText = " Enter the full path and name of program to be executed. ";
constexpr std::string_view kExampleText = " e.g. /usr/local/bin/twmapper   or the shell: /bin/bash";
constexpr std::string_view kNoSwapSpace = "Unable to allocate swap space.";
constexpr int kNoSwapPauseMs = 2000;
constexpr std::string_view kDamagedSwap = " The swap file came back damaged; the screen in memory is kept. ";

std::string Padded(std::string_view text) {
  std::string out(text);
  if (out.size() < kPromptWidth) out.resize(kPromptWidth, ' ');
  return out;
}

std::string AskForProgram(Terminal& t) {
  Screen& s = t.screen;
  Overlay prompt(s, AfterOverlay::Cursor);
  SetTextColour(s, colour::LightCyan);
  SetBackground(s, colour::Blue);
  const std::string blanks(kPromptWidth, ' ');
  GoTo(s, kPromptColumn, 5);
  WriteText(s, blanks);
  GoTo(s, kPromptColumn, 6);
  WriteText(s, Padded(kPromptText));
  GoTo(s, kPromptColumn, 7);
  WriteText(s, Padded(kExampleText));
  GoTo(s, kPromptColumn, 8);
  WriteText(s, blanks);
  GoTo(s, kPromptColumn, 10);
  WriteText(s, blanks);
  GoTo(s, kPromptColumn + 1, 10);
  return EditLine(DialogFor(t));
}

// Writes text to the host terminal the child is about to get, so that
// the message stays above what the child shows.
void ShowOnHostTerminal(std::string_view text) {
  if (text.empty() || !::isatty(STDOUT_FILENO)) return;
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
    if (n <= 0) return;  // only a courtesy: the child runs regardless
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

int RunWithSwap(Terminal& t, const std::string& path, std::string_view tail,
                std::string_view shownBeforeRun) {
  SwapState& swap = t.shell.swap;
  const std::string image = SwapImage(t.screen);
  // Without the state safely aside the child is not run.
  if (!swap.onDisk || !WriteSwapImage(swap, image)) return -1;

  ShowScreen(t, true);
  if (t.host.console != nullptr) t.host.console->Suspend();
  ShowOnHostTerminal(shownBeforeRun);
  std::vector<std::string> arguments;
  if (!tail.empty()) arguments.emplace_back(tail);
  const ChildResult child = RunChildProgram(path, arguments);
  if (t.host.console != nullptr) t.host.console->Resume();

  // The image read back is what the terminal goes on with. Should it have
  // been damaged meanwhile, the state still in memory is the same and is
  // kept.
  std::vector<std::uint8_t> back(image.size());
  if (!ReadSwapImage(swap, back) || !TakeBackSwapImage(t.screen, back))
    ShowMessageBox(t, kDamagedSwap, colour::Yellow, colour::Red, kMessageBoxRow, BoxLineEnd::None,
                   kNoSwapPauseMs);
  // Told to end while the child ran: the child has been ended, and so is
  // this program now (the exit chain removes the swap file).
  ExitIfTerminationRequested();
  return child.started ? child.status : -1;
}

void RunExternalProgram(Terminal& t) {
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::TerminalNormal);
  SetWindow(s, 1, 1, kScreenColumns, kScreenRows);
  ClearWindow(s);

  std::string hostPath;
  if (t.core.ExternalPathConfigured) {
    hostPath = t.core.ExternalProgramPath;
  } else {
    t.core.ExternalProgramPath = AskForProgram(t);
    // Typed on the PC screen: its characters in the host's encoding.
    hostPath = HostFileName(t.core.ExternalProgramPath);
  }

  if (!t.core.ExternalProgramPath.empty()) {
    PrepareCapturesForShell(t);
    const std::string image = SwapImage(s);
    if (AllocateSwapSpace(t.shell.swap, static_cast<std::int64_t>(image.size()), kSwapFileName)) {
      const std::string allocated =
          "Allocated " + std::to_string(t.shell.swap.swapSize) + " bytes on disk";
      SetTextColour(s, colour::LightRed);
      SetBackground(s, colour::Black);
      ClearWindow(s);
      WriteText(s, allocated);
      WriteLine(s, "");
      WriteLine(s, "");
      SetTextColour(s, colour::LightCyan);
      WriteLine(s, "");
      RunWithSwap(t, hostPath, "", allocated + "\n\n\n");
      ReleaseSwapSpace(t.shell.swap);
    } else {
      WriteLine(s, kNoSwapSpace);
      Pause(t, kNoSwapPauseMs);
    }
    InitCaptures(t);
  }
}

}  // namespace corvane
