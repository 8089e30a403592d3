// twsim_server: the practice game on a loopback telnet port.
//   twsim_server --port N [--seed S] [--sectors N] [--calm] [--record DIR]

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "sim/stdio_play.h"
#include "sim/telnet_server.h"
#include "sim/universe.h"

namespace {

volatile sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

bool ParseNumber(std::string_view text, long long low, long long high, long long& out) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

int Usage(const char* message) {
  if (message != nullptr) std::fprintf(stderr, "twsim_server: %s\n", message);
  std::fprintf(stderr,
               "usage: twsim_server --port N [--seed S] [--sectors N] [--calm] [--record DIR]\n"
               "       twsim_server --stdio [--seed S] [--sectors N] [--calm]\n"
               "  --port N      TCP port on 127.0.0.1 (0 picks a free one)\n"
               "  --seed S      seed of the universe and of its live events, 0 to 4294967295 (default 1)\n"
               "  --sectors N   universe size, %d to %d (default %d)\n"
               "  --calm        no other players: no messages, refusals only of your own making,\n"
               "                every sector reachable, output in one piece\n"
               "  --record DIR  write each player's keys, offers and deals to DIR/player-N.txt\n"
               "  --stdio       one player on standard input and output (an SSH forced command)\n",
               twsim::kMinSectors, twsim::kMaxSectors, twsim::kDefaultSectors);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long long port = -1;
  long long seed = 1;
  long long sectors = twsim::kDefaultSectors;
  bool calm = false;
  bool onStdio = false;  // one player on stdin/stdout instead of a port
  std::string recordDirectory;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return Usage(nullptr), 0;
    if (arg == "--calm") {
      calm = true;
      continue;
    }
    if (arg == "--stdio") {
      onStdio = true;
      continue;
    }
    if (i + 1 >= argc) return Usage(("missing value after " + std::string(arg)).c_str());
    std::string_view value = argv[++i];
    bool ok = false;
    if (arg == "--port") {
      ok = ParseNumber(value, 0, 65535, port);
    } else if (arg == "--seed") {
      ok = ParseNumber(value, 0, 4294967295LL, seed);
    } else if (arg == "--sectors") {
      ok = ParseNumber(value, twsim::kMinSectors, twsim::kMaxSectors, sectors);
    } else if (arg == "--record") {
      struct stat info {};
      ok = ::stat(std::string(value).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
      recordDirectory = value;
    } else {
      return Usage(("unknown option " + std::string(arg)).c_str());
    }
    if (!ok) return Usage(("bad value for " + std::string(arg) + ": " + std::string(value)).c_str());
  }
  if (onStdio) {
    twsim::Universe universe({static_cast<std::uint32_t>(seed), static_cast<int>(sectors), !calm});
    return twsim::PlayOnStdio(universe, twsim::LiveOptions{!calm, static_cast<std::uint32_t>(seed)});
  }
  if (port < 0) return Usage("--port is required");

  // The stop signals stay blocked except while the server waits, so one
  // that arrives between two waits is not lost.
  sigset_t stopSignals;
  sigset_t waitMask;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGTERM);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  twsim::Universe universe({static_cast<std::uint32_t>(seed), static_cast<int>(sectors), !calm});
  twsim::TelnetServer server(universe, {}, twsim::LiveOptions{!calm, static_cast<std::uint32_t>(seed)});
  server.SetRecordDirectory(recordDirectory);
  if (std::string error = server.Listen(static_cast<int>(port)); !error.empty()) {
    std::fprintf(stderr, "twsim_server: %s\n", error.c_str());
    return 1;
  }
  std::printf("twsim_server: listening on 127.0.0.1:%d (seed %lld, %d sectors), %s game\n", server.Port(), seed,
              universe.Size(), calm ? "calm" : "live");
  std::fflush(stdout);

  while (!stopRequested) {
    if (!server.Poll(-1, &waitMask)) {
      std::fprintf(stderr, "twsim_server: poll failed: %s\n", std::strerror(errno));
      return 1;
    }
  }
  std::printf("twsim_server: stopped\n");
  return 0;
}
