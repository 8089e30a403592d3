// Corvane: a terminal for playing Tradewars 2002, with game macros.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/startup.h"
#include "core/terminal.h"
#include "platform/curses_console.h"
#include "platform/exit_chain.h"
#include "platform/pulse_speaker.h"
#include "platform/real_clock.h"
#include "platform/serial_line.h"
#include "platform/telnet_line.h"

namespace {

using namespace corvane;

void SuspendConsoleAtExit(void* context) { static_cast<Console*>(context)->Suspend(); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);

  InstallTerminationHandlers();
  RealClock clock;
  CursesConsole console;
  // The console is handed back first of all on exit, before anything
  // else prints.
  std::unique_ptr<Speaker> speaker = MakeSpeaker(clock, [&console] { console.Bell(); });

  // Static: the exit chain may still close the line after main's frame is
  // gone (std::exit from deep inside a feature).
  static std::unique_ptr<Line> line;
  static Terminal t(Host{nullptr, &console, &clock, speaker.get()});
  t.core.commandLine = words;
  t.serial.lineFor = [&words](int port) -> Line* {
    std::string target = TelnetTarget(words);
    if (!target.empty()) {
      line = std::make_unique<TelnetLine>(target);
    } else {
      std::string device = ComPortDevice(port);
      if (device.empty()) return nullptr;
      line = std::make_unique<SerialLine>(device);
    }
    return line.get();
  };

  std::string why = console.Start();
  if (!why.empty()) {
    std::fprintf(stderr, "Corvane: %s\n", why.c_str());
    return 1;
  }
  AddExitHook(SuspendConsoleAtExit, &console);
  StartUp(t);
}
