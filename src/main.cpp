// Corvane: a terminal for playing Tradewars 2002, with game macros.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/startup.h"
#include "core/terminal.h"
#include "core/usage.h"
#include "dialer/directory_import.h"
#include "platform/curses_console.h"
#include "platform/exit_chain.h"
#include "platform/pulse_speaker.h"
#include "platform/real_clock.h"
#include "platform/serial_line.h"
#include "platform/ssh_line.h"
#include "platform/telnet_line.h"
#include "universe/universe_hook.h"
#include "universe/universe_words.h"

namespace {

using namespace corvane;

void SuspendConsoleAtExit(void* context) { static_cast<Console*>(context)->Suspend(); }

// Static: std::exit from deep inside a feature runs the exit chain while
// these must still be alive, and the chain is run before static objects
// are destroyed.
std::vector<std::string> words;
std::unique_ptr<Line> serialLine;
std::unique_ptr<Line> telnetLine;

// --help and --version: printed without a terminal, a configuration or a
// dialing directory. A text that could not be written is a failure.
int PrintInfo(InfoRequest request) {
  const std::string text = request == InfoRequest::Help ? UsageText() : VersionText();
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

// The port's line is closed before another is asked for, so the one
// replaced here is no longer in use.
Line* LineFor(int port) {
  std::string device = ComPortDevice(port);
  if (device.empty()) return nullptr;
  serialLine = std::make_unique<SerialLine>(device);
  return serialLine.get();
}

// A host the dialer reaches: over SSH for an "ssh://" address, else telnet.
Line* TelnetLineFor(std::string_view target) {
  if (IsSshAddress(target))
    telnetLine = std::make_unique<SshLine>(target, SshFilesFromEnvironment());
  else
    telnetLine = std::make_unique<TelnetLine>(target);
  return telnetLine.get();
}

}  // namespace

int main(int argc, char** argv) {
  words.assign(argv + 1, argv + argc);
  if (InfoRequest request = FindInfoRequest(words); request != InfoRequest::None) return PrintInfo(request);
  // Importing a dialing directory needs no terminal.
  if (words.size() == 2 && words[0] == "import-directory") {
    std::string said;
    const int code = ImportDirectoryFile(words[1], said);
    std::fwrite(said.data(), 1, said.size(), code == 0 ? stdout : stderr);
    return code;
  }
  // So are the universe database's exports and imports.
  if (IsUniverseCommand(words)) {
    std::string said;
    const int code = RunUniverseCommand(words, said);
    said += '\n';
    std::fwrite(said.data(), 1, said.size(), code == 0 ? stdout : stderr);
    return code;
  }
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
  t.serial.telnetLineFor = TelnetLineFor;

  // Runs after the line is closed (hooks run newest first), so the host
  // terminal is the last thing given back before the exit message.
  AddExitHook(SuspendConsoleAtExit, console.get());
  // The game's text feeds the universe database in the program itself;
  // tests that build a terminal choose for themselves.
  InstallUniverseFeed(t);
  StartUp(t);
}
