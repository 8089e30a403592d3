// Plain text through the main loop's receive path into the screen model.

#include <benchmark/benchmark.h>

#include <string>

#include "core/main_loop.h"
#include "core/terminal.h"
#include "fakes/fake_console.h"
#include "fakes/loop_line.h"
#include "fakes/recording_speaker.h"
#include "fakes/virtual_clock.h"
#include "screen/windows.h"

namespace {

using namespace corvane;

// Repeats one 74-byte CRLF line until there are at least `bytes` bytes, then cuts to exactly
// `bytes`, so the last line may be partial; at 4096, 56 lines (4144 bytes) are cut back to 4096.
std::string PlainText(std::size_t bytes) {
  std::string line = "Sector  : 1234 in uncharted space.  Warps to Sector(s) :  23 - 456 - 789";
  std::string out;
  while (out.size() < bytes) out += line + "\r\n";
  out.resize(bytes);
  return out;
}

void BM_PlainTextThroughMainLoop(benchmark::State& state) {
  LoopLine line;
  FakeConsole console;
  VirtualClock clock;
  RecordingSpeaker speaker;
  Terminal t(Host{nullptr, &console, &clock, &speaker});
  t.serial.lineFor = [&](int) -> Line* { return &line; };
  OpenPort(t.serial, 1);
  SelectWindow(t.screen, TerminalWindow);
  const std::string text = PlainText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    line.Queue(text);
    while (!line.incoming.empty() || !t.serial.receive.Empty()) MainLoopPass(t);
    benchmark::DoNotOptimize(t.screen.model.cells);
  }
  // range(0) equals text.size(), because PlainText returns exactly that many bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PlainTextThroughMainLoop)->Arg(4096)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
