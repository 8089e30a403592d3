// The trade macro's reaction time: from the moment the game starts writing
// a prompt to the moment it reads the first byte of the
// macro's answer, over a real pseudo-terminal line. Only the answers the
// macro gives at once are timed (quantities and offers); the macro's own
// pauses (before "P", "T" and a move, after an offer) are not part of a
// reaction and run 100 times faster here so that many prompts are seen.
// Also printed: the CPU the whole process used over the run.
//
//   macro_reaction_bench [prompts]

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/terminal.h"
#include "macro_bench_support.h"
#include "macros/trade.h"
#include "fakes/fake_console.h"
#include "platform/key_codes.h"
#include "platform/real_clock.h"
#include "fakes/recording_speaker.h"
#include "platform/serial_line.h"
#include "screen/windows.h"

namespace {

using namespace corvane;
using namespace corvane::bench;
using Nanos = std::int64_t;

// How much faster the terminal's clock runs than the wall clock.
constexpr double kClockScale = 100;

Nanos Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Real waits on real descriptors, with the clock running kClockScale times
// faster: the macro's pauses shrink, a wait for the line still ends the
// moment a byte arrives.
class FastClock : public Clock {
 public:
  double SecondsOfDay() override { return 12 * 3600.0 + Elapsed() / 1000.0; }
  std::int64_t NowMs() override { return static_cast<std::int64_t>(Elapsed()); }
  void Wait(std::span<const WaitSource> sources, int timeoutMs) override {
    real_.Wait(sources, static_cast<int>(std::ceil(timeoutMs / kClockScale)));
  }

 private:
  double Elapsed() const { return static_cast<double>(Now() - start_) / 1e6 * kClockScale; }
  RealClock real_;
  Nanos start_ = Now();
};

struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof name) != 0) {
      std::perror("pseudo-terminal");
      std::exit(1);
    }
    slave = name;
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  int master = -1;
  std::string slave;
};

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The macro's longest pause (1,000 ms after an offer) on the fast clock,
// and half as much again.
constexpr auto kThinking = std::chrono::microseconds(static_cast<long>(1000 * 1000 / kClockScale * 1.5));

// The game at the master end of the line, in its own thread.
class GamePeer {
 public:
  GamePeer(int fd, twsim::GameSession& game) : fd_(fd), game_(game) {}

  void Run() {
    WriteAll(fd_, game_.Start());
    char buf[512];
    while (!done) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::read(fd_, buf, sizeof buf);
      Nanos readAt = Now();
      if (n <= 0) continue;
      if (awaiting_) {
        std::lock_guard<std::mutex> lock(mutex);
        samples.push_back(readAt - writtenAt_);
        count.store(samples.size());
        awaiting_ = false;
      }
      std::string reply = game_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
      if (reply.empty()) continue;
      // The game thinks a little longer than the macro pauses after an
      // offer, so every timed prompt finds the macro waiting for it.
      std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(readAt)) +
                                    kThinking);
      // A quantity or offer prompt: the macro answers it at once.
      std::string last = reply.substr(reply.rfind('\n') + 1);
      awaiting_ = last.find("want to") != std::string::npos || last.find("Your offer") != std::string::npos;
      // Taken before the write: the macro may read the prompt and answer
      // before a busy machine returns from the write, and a time taken
      // after it would leave that part of the reaction out.
      writtenAt_ = Now();
      WriteAll(fd_, reply);
    }
  }

  std::atomic<bool> done{false};
  std::atomic<std::size_t> count{0};
  std::mutex mutex;
  std::vector<Nanos> samples;

 private:
  int fd_;
  twsim::GameSession& game_;
  bool awaiting_ = false;
  Nanos writtenAt_ = 0;
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t wanted = 500;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') wanted = static_cast<std::size_t>(std::max(1, std::atoi(argv[i])));

  twsim::Universe universe({1, 1000});
  TradingPair pair = FirstTradingPair(universe);
  // Ports that never run out, so the run is not ended by a refusal.
  for (int sector : {pair.portA, pair.portB})
    for (twsim::Goods& g : universe.At(sector).port->goods) g.maximum = g.amount = 1'000'000;
  twsim::ShipOptions ship;
  ship.sector = pair.portA;
  ship.credits = 100'000'000;
  ship.turns = 1'000'000;
  twsim::GameSession game(universe, ship);

  Pty pty;
  GamePeer peer(pty.master, game);

  SerialLine line(pty.slave);
  FakeConsole console;
  FastClock clock;
  RecordingSpeaker speaker;
  Terminal t(Host{nullptr, &console, &clock, &speaker});
  t.serial.lineFor = [&](int) -> Line* { return &line; };
  if (OpenPort(t.serial, 1) != OpenResult::Opened) {
    std::fprintf(stderr, "cannot open %s: %s\n", pty.slave.c_str(), t.serial.openFailure.c_str());
    return 1;
  }
  SelectWindow(t.screen, TerminalWindow);

  std::deque<std::string> answers = TradeAnswers(pair, pair.portA, 60);
  bool stopped = false;
  console.whenEmpty = [&](FakeConsole& c) {
    if (!answers.empty()) {
      c.Type(answers.front());
      answers.pop_front();
    } else if (!stopped && peer.count.load() >= wanted) {
      stopped = true;
      c.Extended(scan::AltQ);
    }
  };

  std::thread game_thread([&] { peer.Run(); });
  Nanos start = Now();
  double cpuStart = CpuSeconds();
  PairTrade(t);
  double wall = static_cast<double>(Now() - start) / 1e9;
  double cpu = CpuSeconds() - cpuStart;
  peer.done = true;
  game_thread.join();
  ClosePort(t.serial);

  std::vector<double> us;
  {
    std::lock_guard<std::mutex> lock(peer.mutex);
    for (Nanos n : peer.samples) us.push_back(static_cast<double>(n) / 1000.0);
  }
  if (us.empty()) {
    std::fprintf(stderr, "no prompt was answered%s\n", stopped ? "" : " (the macro stopped itself)");
    return 1;
  }
  std::printf("Reaction of the trade macro over a pseudo-terminal, from the prompt's write to the answer's first byte\n");
  std::printf("%8s %10s %10s %10s %10s %10s\n", "prompts", "p50 us", "p90 us", "p99 us", "max us", "mean us");
  std::printf("%8zu %10.1f %10.1f %10.1f %10.1f %10.1f\n", us.size(), Percentile(us, 0.5),
              Percentile(us, 0.9), Percentile(us, 0.99), *std::max_element(us.begin(), us.end()),
              Mean(us));
  std::printf("run: %.1f s wall, %.2f s CPU (%.0f%% of one core, game and terminal together)%s\n", wall,
              cpu, 100.0 * cpu / wall, stopped ? "" : "; the macro stopped before Alt-Q");
  return 0;
}
