// The universe database's costs: the feed on the receive path (game text
// per second with the feed on and off), and on a 20,000-sector universe
// known whole: the pair list, a route, the exchange file out and in, and
// the database's size.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/main_loop.h"
#include "core/terminal.h"
#include "fakes/fake_console.h"
#include "fakes/loop_line.h"
#include "fakes/recording_speaker.h"
#include "fakes/virtual_clock.h"
#include "screen/windows.h"
#include "sim/game_session.h"
#include "sim/universe.h"
#include "universe/twx_file.h"
#include "universe/universe_hook.h"
#include "universe/universe_queries.h"
#include "universe/universe_store.h"

namespace {

using namespace corvane;

// A folder of its own for the databases the benchmarks make.
const std::string& Scratch() {
  // Made once and shared by every benchmark; if mkdtemp fails, the databases go straight into
  // /tmp.
  static const std::string dir = [] {
    char pattern[] = "/tmp/corvane-universe-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}

// A session of the practice game's later form: a walk of sector displays,
// then the interrogation mode's listings of a charted universe, repeated
// to about a megabyte.
const std::string& GameText() {
  // Built on first use and reused, so the walk's cost falls outside every timed loop.
  static const std::string text = [] {
    twsim::Universe universe({7, 5000, false});
    twsim::GameSession game(universe, {.turns = 1000000}, {}, twsim::GameForm::Later);
    std::string out = game.Start() + game.Feed(twsim::kPreGameKeys);
    std::uint32_t pick = 7;
    while (out.size() < 600'000) {
      const auto& warps = universe.At(game.ship().sector).warps;
      // A linear congruential step from a fixed seed, so each run walks the same sectors; its
      // upper bits choose among the current sector's warps.
      pick = pick * 1103515245u + 12345u;
      out += game.Feed(std::to_string(warps[(pick >> 16) % warps.size()]));
      // A move that leaves the game off its command prompt gets a carriage return, so the next
      // warp number is typed at the prompt.
      if (!game.AtCommandPrompt()) out += game.Feed("\r");
    }
    // The 5001 entries cover indices 0 to 5000, so every sector from 1 to 5000 is marked explored
    // before the listings are asked for.
    game.ship().explored.assign(5001, true);
    out += game.Feed("C");
    out += game.Feed(std::string(1, static_cast<char>(twsim::kInterrogationKey)));
    out += game.Feed("I");
    out += game.Feed("R");
    out += game.Feed("Q");
    out += game.Feed("Q");
    return out;
  }();
  return text;
}

void BM_GameTextThroughReceivePath(benchmark::State& state) {
  const bool feedOn = state.range(0) != 0;
  LoopLine line;
  FakeConsole console;
  VirtualClock clock;
  RecordingSpeaker speaker;
  Terminal t(Host{nullptr, &console, &clock, &speaker});
  // Every port number maps to the one loop line, so opening port 1 reads the queued game text.
  t.serial.lineFor = [&](int) -> Line* { return &line; };
  OpenPort(t.serial, 1);
  SelectWindow(t.screen, TerminalWindow);
  t.ansi.AnsiEnabled = true;
  t.sectors.UniverseSize = 5000;
  const std::string db = Scratch() + "/feed.db";
  t.core.commandLine = {"--universe", db};
  // All other settings are the same in both runs, so the two results differ only by the feed.
  if (feedOn) InstallUniverseFeed(t);
  const std::string& text = GameText();
  for (auto _ : state) {
    line.Queue(text);
    while (!line.incoming.empty() || !t.serial.receive.Empty()) MainLoopPass(t);
    benchmark::DoNotOptimize(t.screen.model.cells);
  }
  // Bytes counted per iteration turn the result into game text per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetLabel(feedOn ? "feed on" : "feed off");
}
BENCHMARK(BM_GameTextThroughReceivePath)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The practice game's 20,000-sector universe, every sector known.
const UniverseMap& Known() {
  // Built once; each sector's seen time is offset by its number, so no two sectors share one.
  static const UniverseMap map = [] {
    twsim::Universe universe({11, 20000, false});
    UniverseMap m(20000);
    for (int s = 1; s <= 20000; ++s) {
      const twsim::Sector& real = universe.At(s);
      SectorFacts& f = m[s];
      f.explored = true;
      f.seen = 1'700'000'000 + s;
      for (int w : real.warps) AddWarp(m, s, w, f.seen);
      if (real.port) {
        f.hasPort = true;
        f.port.name = real.port->name;
        f.port.portClass = real.port->portClass;
        for (int p = 0; p < 3; ++p) {
          f.port.amount[static_cast<std::size_t>(p)] = real.port->goods[static_cast<std::size_t>(p)].amount;
          f.port.percent[static_cast<std::size_t>(p)] = real.port->goods[static_cast<std::size_t>(p)].Percent();
        }
        f.port.seen = f.port.reportSeen = f.seen;
      }
      for (const twsim::Planet& p : real.planets) f.planets.push_back(PlanetFacts{p.kind, p.name});
    }
    return m;
  }();
  return map;
}

void BM_PairList(benchmark::State& state) {
  const UniverseMap& map = Known();
  std::size_t pairs = 0;
  for (auto _ : state) {
    // The Arg value, 1 or 2, sets the hop limit, with the ship in sector 1.
    const std::vector<PortPair> list = PortPairs(map, {.maxHops = static_cast<int>(state.range(0)), .shipSector = 1});
    pairs = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_PairList)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Route(benchmark::State& state) {
  const UniverseMap& map = Known();
  std::size_t hops = 0;
  int to = 20000;
  for (auto _ : state) {
    const std::vector<int> route = Route(map, 1, to);
    hops = route.size();
    // The target alternates between two far sectors so that runs in a row do not ask for the same
    // route; the counter reports the size of the last route found.
    to = to == 20000 ? 12345 : 20000;
  }
  state.counters["hops"] = static_cast<double>(hops);
}
BENCHMARK(BM_Route)->Unit(benchmark::kMillisecond);

void BM_TwxExport(benchmark::State& state) {
  const UniverseMap& map = Known();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeTwx(map, 1'700'000'000).data());
}
BENCHMARK(BM_TwxExport)->Unit(benchmark::kMillisecond);

// An import: the file read, merged into a database, written in one go.
void BM_TwxImportIntoDatabase(benchmark::State& state) {
  // Encoded once before the loop, so only the import is timed.
  const std::vector<std::uint8_t> bytes = EncodeTwx(Known(), 1'700'000'000);
  const std::string db = Scratch() + "/import.db";
  double size = 0;
  for (auto _ : state) {
    // The database and its -wal and -shm files are removed so each iteration imports into a new
    // database.
    for (const char* end : {"", "-wal", "-shm"}) ::unlink((db + end).c_str());
    UniverseMap incoming;
    std::string why;
    if (!DecodeTwx(bytes, 0, incoming, why)) state.SkipWithError(why.c_str());
    UniverseStore::Opened opened = UniverseStore::Open(db, incoming.sectors);
    UniverseMap map;
    if (!opened.store || !opened.store->Load(map, why)) state.SkipWithError("cannot open");
    MergeUniverse(map, incoming);
    if (!opened.store->SaveAll(map, why)) state.SkipWithError(why.c_str());
    // The store is released before its files are measured.
    opened.store.reset();
    struct stat st {};
    size = ::stat(db.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0;
    struct stat wal {};
    // The reported size adds the write-ahead file, if there is one, to the database file.
    if (::stat((db + "-wal").c_str(), &wal) == 0) size += static_cast<double>(wal.st_size);
  }
  state.counters["database_MB"] = size / (1024.0 * 1024.0);
}
// A fixed three iterations, each a full import.
BENCHMARK(BM_TwxImportIntoDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
