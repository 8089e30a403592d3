// The player's script on the receive path: game text through the main
// loop with 0 or 100 line triggers that do not match (the cost per MB),
// and the time from a line's end to a trigger's send reaching the line.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/main_loop.h"
#include "core/terminal.h"
#include "fakes/fake_console.h"
#include "fakes/loop_line.h"
#include "fakes/recording_speaker.h"
#include "fakes/virtual_clock.h"
#include "screen/windows.h"
#include "script/script_terminal.h"

namespace {

using namespace corvane;

std::string GameText(std::size_t bytes) {
  const std::string lines[] = {
      "\x1b[1;32mSector  \x1b[1;33m: \x1b[1;36m1234\x1b[0;32m in \x1b[1;34muncharted space.\r\n",
      "\x1b[0;35mPorts   \x1b[1;33m: \x1b[1;36mZeta Draconis\x1b[1;33m, \x1b[0;35mClass \x1b[1;36m2\r\n",
      "\x1b[1;32mWarps to Sector(s) \x1b[1;33m:  \x1b[1;36m23\x1b[0;32m - \x1b[1;36m456\x1b[0;32m - \x1b[1;36m789\r\n",
      "\x1b[0;35mCommand [\x1b[0;33mTL=\x1b[1m00:00:00\x1b[0;35m]:[1234] (?=Help)? \r\n",
  };
  std::string out;
  for (std::size_t i = 0; out.size() < bytes; ++i) out += lines[i % 4];
  out.resize(bytes);
  return out;
}

struct Rig {
  LoopLine line;
  FakeConsole console;
  VirtualClock clock;
  RecordingSpeaker speaker;
  Terminal t{Host{nullptr, &console, &clock, &speaker}};

  Rig() {
    t.serial.lineFor = [this](int) -> Line* { return &line; };
    OpenPort(t.serial, 1);
    SelectWindow(t.screen, TerminalWindow);
    InstallScripts(t);
    t.scripts.folder = "/nonexistent";
  }
};

// Text with as many line triggers as the argument, none of which matches.
void BM_GameTextWithLineTriggers(benchmark::State& state) {
  Rig rig;
  const int triggers = static_cast<int>(state.range(1));
  if (state.range(0) != 0) {
    std::string source;
    for (int i = 0; i < triggers; ++i)
      source += "on_line(\"^Trader" + std::to_string(i) + " says (%w+)\", function(l) send('x') end)\n";
    source += "waitfor('never')\n";
    const std::string path = "/tmp/corvane-bench-triggers.lua";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fwrite(source.data(), 1, source.size(), f);
    std::fclose(f);
    if (!StartScript(rig.t, path)) state.SkipWithError("the script did not start");
  }
  const std::string text = GameText(1 << 20);
  for (auto _ : state) {
    rig.line.Queue(text);
    while (!rig.line.incoming.empty() || !rig.t.serial.receive.Empty()) MainLoopPass(rig.t);
    benchmark::DoNotOptimize(rig.t.screen.model.cells);
  }
  if (!rig.line.sent.empty()) state.SkipWithError("a trigger fired");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// (script running?, triggers): no script; a script with 0; a script with 100.
BENCHMARK(BM_GameTextWithLineTriggers)->Args({0, 0})->Args({1, 0})->Args({1, 100})->Unit(benchmark::kMillisecond);

// A trigger's reaction: from the line's end arriving to its send on the
// line, measured per line, with 100 other triggers in place.
void BM_TriggerReaction(benchmark::State& state) {
  Rig rig;
  std::string source;
  for (int i = 0; i < 99; ++i)
    source += "on_line(\"^Trader" + std::to_string(i) + " says (%w+)\", function(l) end)\n";
  source += "on_line(\"^Docking (%d+)\", function(l) send('P') end)\n";
  source += "waitfor('never')\n";
  const std::string path = "/tmp/corvane-bench-reaction.lua";
  FILE* f = std::fopen(path.c_str(), "w");
  std::fwrite(source.data(), 1, source.size(), f);
  std::fclose(f);
  if (!StartScript(rig.t, path)) state.SkipWithError("the script did not start");
  std::vector<double> micros;
  int n = 0;
  for (auto _ : state) {
    const std::string text = "Docking " + std::to_string(++n) + "\r\n";
    rig.line.sent.clear();
    const auto start = std::chrono::steady_clock::now();
    rig.line.Queue(text);
    while (rig.line.sent.empty() && (!rig.line.incoming.empty() || !rig.t.serial.receive.Empty()))
      MainLoopPass(rig.t);
    const auto end = std::chrono::steady_clock::now();
    if (rig.line.sent != "P") {
      state.SkipWithError("the trigger did not send");
      break;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  if (!micros.empty()) {
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  }
}
BENCHMARK(BM_TriggerReaction)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
