// Corvane: a terminal for playing Tradewars 2002, with game macros.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/config.h"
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

// Static: std::exit from deep inside a feature runs the exit chain while
// these must still be alive, and the chain is run before static objects
// are destroyed.
std::vector<std::string> words;
std::unique_ptr<Line> line;

Line* LineFor(int port) {
  std::string target = TelnetTarget(words);
  if (!target.empty()) {
    line = std::make_unique<TelnetLine>(target);
  } else {
    std::string device = ComPortDevice(port);
    if (device.empty()) return nullptr;
    line = std::make_unique<SerialLine>(device);
  }
  return line.get();
}

}  // namespace

int main(int argc, char** argv) {
  words.assign(argv + 1, argv + argc);
  InstallTerminationHandlers();

  std::string why;
  static std::unique_ptr<CursesConsole> console = CursesConsole::Open(why);
  if (!console) {
    std::fprintf(stderr, "Corvane: %s\n", why.c_str());
    return 1;
  }
  static RealClock clock;
  static std::unique_ptr<Speaker> speaker = MakeSpeaker(clock, [] { console->Bell(); });
  static Terminal t(Host{nullptr, console.get(), &clock, speaker.get()});
  t.core.commandLine = words;
  t.serial.lineFor = LineFor;

  // Runs after the line is closed (hooks run newest first), so the host
  // terminal is the last thing given back before the exit message.
  AddExitHook(SuspendConsoleAtExit, console.get());
  StartUp(t);
}
