// twsim_server: the practice game on a loopback telnet port.
//   twsim_server --port N [--seed S] [--sectors N] [--calm] [--classic] [--record DIR]
//                [--idle-warning S]
//   twsim_server --write-universe FILE [--seed S] [--sectors N] [--calm]

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "sim/stdio_play.h"
#include "sim/telnet_server.h"
#include "sim/universe.h"
#include "sim/universe_listing.h"

namespace {

// Seconds without typing before the idle warning when --idle-warning is not given. The same value
// is printed in the usage text.
constexpr int kDefaultIdleWarning = 300;

// Written only by OnStopSignal and tested by the serve loop. volatile sig_atomic_t is the type a
// signal handler may assign.
volatile sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

// The whole text must be a decimal number within [low, high]. A leading plus, trailing characters,
// overflow or an out-of-range value fail and leave `out` unchanged; "80x" and "70000" both fail
// for the port.
bool ParseNumber(std::string_view text, long long low, long long high, long long& out) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

// Prints the optional message and the full usage to stderr, and returns 2 as the exit status for a
// bad command line.
int Usage(const char* message) {
  if (message != nullptr) std::fprintf(stderr, "twsim_server: %s\n", message);
  std::fprintf(stderr,
               "usage: twsim_server --port N [--seed S] [--sectors N] [--calm] [--classic] [--record DIR]\n"
               "                    [--idle-warning S]\n"
               "       twsim_server --stdio [--seed S] [--sectors N] [--calm]   (the classic forms)\n"
               "  --port N      TCP port on 127.0.0.1 (0 picks a free one)\n"
               "  --seed S      seed of the universe and of its live events, 0 to 4294967295 (default 1)\n"
               "  --sectors N   universe size, %d to %d (default %d)\n"
               "  --calm        no other players: no messages, refusals only of your own making,\n"
               "                every sector reachable, output in one piece\n"
               "  --classic     the game's classic words and shapes (default: the later version's,\n"
               "                as today's servers speak, with a server menu before the game)\n"
               "  --record DIR  write each player's keys, offers and deals to DIR/player-N.txt when\n"
               "                he leaves or the server stops; DIR must be an existing folder\n"
               "  --idle-warning S  warn a player who has not typed for S seconds (later version;\n"
               "                default %d, 0 never)\n"
               "  --stdio       one player on standard input and output (an SSH forced command)\n"
               "  --write-universe FILE  write the universe of --seed, --sectors, --calm to FILE\n"
               "                (a line a sector: SECTOR CLASS : WARPS, CLASS '-' without a port) and end\n",
               twsim::kMinSectors, twsim::kMaxSectors, twsim::kDefaultSectors, kDefaultIdleWarning);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long long port = -1;
  long long seed = 1;
  long long sectors = twsim::kDefaultSectors;
  bool calm = false;
  bool classic = false;
  long long idleWarning = kDefaultIdleWarning;
  bool onStdio = false;  // one player on stdin/stdout instead of a port
  std::string recordDirectory;
  std::string universeFile;  // --write-universe: the universe written there, and no game
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // The comma expression prints the usage and still returns 0.
    if (arg == "--help" || arg == "-h") return Usage(nullptr), 0;
    // These flags take no value, so they are handled before the check that a value follows.
    if (arg == "--calm" || arg == "--classic") {
      (arg == "--calm" ? calm : classic) = true;
      continue;
    }
    if (arg == "--stdio") {
      onStdio = true;
      continue;
    }
    // Every other option needs a value, and ++i consumes it, so the loop resumes after the value.
    if (i + 1 >= argc) return Usage(("missing value after " + std::string(arg)).c_str());
    std::string_view value = argv[++i];
    bool ok = false;
    if (arg == "--port") {
      ok = ParseNumber(value, 0, 65535, port);
    } else if (arg == "--seed") {
      ok = ParseNumber(value, 0, 4294967295LL, seed);
    } else if (arg == "--sectors") {
      ok = ParseNumber(value, twsim::kMinSectors, twsim::kMaxSectors, sectors);
    } else if (arg == "--idle-warning") {
      ok = ParseNumber(value, 0, 86400, idleWarning);
    } else if (arg == "--write-universe") {
      // Any non-empty name passes here; whether the file can be written only shows when it is
      // opened.
      ok = !value.empty();
      universeFile = std::string(value);
    } else if (arg == "--record") {
      // The record folder is checked while parsing: it must exist, be a directory, and allow
      // writing and entering. Otherwise the usage is printed with the reason taken from errno.
      struct stat info {};
      const std::string path(value);
      if (::stat(path.c_str(), &info) != 0) {
        return Usage(("--record: cannot use the folder " + path + ": " + std::strerror(errno) +
                      " (create it first)").c_str());
      }
      if (!S_ISDIR(info.st_mode)) return Usage(("--record: " + path + " is not a folder").c_str());
      if (::access(path.c_str(), W_OK | X_OK) != 0) {
        return Usage(("--record: cannot write in the folder " + path + ": " + std::strerror(errno)).c_str());
      }
      ok = true;
      recordDirectory = path;
    } else {
      return Usage(("unknown option " + std::string(arg)).c_str());
    }
    if (!ok) return Usage(("bad value for " + std::string(arg) + ": " + std::string(value)).c_str());
  }
  // Writing the universe ends the program before any game. The universe gets the same seed, size
  // and calm setting that a game would use, so the listing matches that game.
  if (!universeFile.empty()) {
    const twsim::Universe universe({static_cast<std::uint32_t>(seed), static_cast<int>(sectors), !calm});
    const std::string listing = twsim::UniverseListing(universe);
    std::FILE* out = std::fopen(universeFile.c_str(), "w");
    // When the file opened, fclose runs even if the write fell short. Any of the three failures
    // reports errno and exits with 1.
    const bool written = out && std::fwrite(listing.data(), 1, listing.size(), out) == listing.size();
    if (!out || std::fclose(out) != 0 || !written) {
      std::fprintf(stderr, "twsim_server: cannot write %s: %s\n", universeFile.c_str(), std::strerror(errno));
      return 1;
    }
    return 0;
  }
  // The stdio mode ignores --port, --classic, --record and --idle-warning, and exits with the
  // status that PlayOnStdio returns.
  if (onStdio) {
    twsim::Universe universe({static_cast<std::uint32_t>(seed), static_cast<int>(sectors), !calm});
    return twsim::PlayOnStdio(universe, twsim::LiveOptions{!calm, static_cast<std::uint32_t>(seed)});
  }
  // The port is required only here, after the two modes that need none; 0 is accepted.
  if (port < 0) return Usage("--port is required");

  // The stop signals stay blocked except while the server waits, so one
  // that arrives between two waits is not lost.
  sigset_t stopSignals;
  sigset_t waitMask;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  // waitMask receives the mask in force before the signals were blocked. Removing the three stop
  // signals from it gives the mask Poll waits with, so they are delivered only during a wait.
  sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGHUP);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  // Ignoring SIGPIPE turns a write to a player who has hung up into an error, rather than ending
  // the process.
  signal(SIGPIPE, SIG_IGN);

  twsim::Universe universe({static_cast<std::uint32_t>(seed), static_cast<int>(sectors), !calm});
  const twsim::GameForm form = classic ? twsim::GameForm::Classic : twsim::GameForm::Later;
  twsim::TelnetServer server(universe, {}, twsim::LiveOptions{!calm, static_cast<std::uint32_t>(seed)}, form);
  server.SetRecordDirectory(recordDirectory);
  // Only the later form gets an idle warning; in the classic game --idle-warning has no effect.
  if (!classic) server.SetInactivityWarning(static_cast<int>(idleWarning));
  if (std::string error = server.Listen(static_cast<int>(port)); !error.empty()) {
    std::fprintf(stderr, "twsim_server: %s\n", error.c_str());
    return 1;
  }
  // The port printed comes from the server, which matters when --port 0 asked for a free one. The
  // flush makes the line visible at once even when stdout is a pipe.
  std::printf("twsim_server: listening on 127.0.0.1:%d (seed %lld, %d sectors), %s game, %s version\n",
              server.Port(), seed, universe.Size(), calm ? "calm" : "live", classic ? "classic" : "later");
  std::fflush(stdout);

  int status = 0;
  // Poll gets no timeout (-1) and the wait mask. The loop ends when the handler has set
  // stopRequested, or with status 1 when Poll fails.
  while (!stopRequested) {
    if (!server.Poll(-1, &waitMask)) {
      std::fprintf(stderr, "twsim_server: poll failed: %s\n", std::strerror(errno));
      status = 1;
      break;
    }
  }
  // The players still connected keep their records too.
  if (std::string errors = server.SaveOpenRecords(); !errors.empty()) {
    std::fprintf(stderr, "twsim_server: %s", errors.c_str());
    status = 1;
  }
  std::printf("twsim_server: stopped\n");
  return status;
}
