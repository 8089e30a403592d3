// Received game text with heavy colour, through the receive path (line,
// receive ring, main loop, ANSI interpreter) into the screen model, beside
// the same bytes fed to libvterm's screen. The ratio of the two rates is
// printed at the end: above 1 means the receive path is the faster.
//
// The text is the recorded game samples (every *.ans beside the checkout,
// or in the folder CORVANE_GAME_SAMPLES names), repeated to the size asked.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/main_loop.h"
#include "core/terminal.h"
#include "fakes/fake_console.h"
#include "fakes/loop_line.h"
#include "fakes/recording_speaker.h"
#include "fakes/virtual_clock.h"
#include "screen/windows.h"

#if CORVANE_HAVE_VTERM
#include <vterm.h>
#endif

namespace {

using namespace corvane;
namespace fs = std::filesystem;

constexpr const char* kReceivePath = "BM_GameTextThroughReceivePath";
constexpr const char* kLibvterm = "BM_GameTextThroughLibvterm";

fs::path SampleFolder() {
  if (const char* named = std::getenv("CORVANE_GAME_SAMPLES")) return named;
  return fs::path(__FILE__).parent_path() / ".." / ".." / "shared" / "game";
}

// Every sample once, in name order.
std::string Samples() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(SampleFolder(), ec))
    if (entry.path().extension() == ".ans") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::string all;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

// The samples repeated to about `bytes`, cut at the end of a sample so no
// sequence is left open.
const std::string& GameText(std::size_t bytes) {
  static std::map<std::size_t, std::string> made;
  auto found = made.find(bytes);
  if (found != made.end()) return found->second;
  const std::string once = Samples();
  std::string text;
  while (!once.empty() && text.size() < bytes) text += once;
  return made.emplace(bytes, std::move(text)).first->second;
}

void BM_GameTextThroughReceivePath(benchmark::State& state) {
  const std::string& text = GameText(static_cast<std::size_t>(state.range(0)));
  if (text.empty()) {
    state.SkipWithError("no game samples found (set CORVANE_GAME_SAMPLES)");
    return;
  }
  LoopLine line;
  FakeConsole console;
  VirtualClock clock;
  RecordingSpeaker speaker{&clock};
  Terminal t(Host{nullptr, &console, &clock, &speaker});
  t.serial.lineFor = [&](int) -> Line* { return &line; };
  OpenPort(t.serial, 1);
  SelectWindow(t.screen, StatusLine);
  DrawLabelBar(t.screen, StatusLabels());
  SelectWindow(t.screen, TerminalWindow);
  SetNormalColours(t.screen);
  // The main loop itself, throttled drawing included, ends once the line
  // has nothing more.
  console.whenEmpty = [&](FakeConsole&) {
    if (line.incoming.empty() && t.serial.receive.Empty()) t.core.TerminalRunning = false;
  };
  for (auto _ : state) {
    line.Queue(text);
    t.core.TerminalRunning = true;
    MainLoop(t);
    benchmark::DoNotOptimize(t.screen.model.cells);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GameTextThroughReceivePath)->Arg(1 << 20);

#if CORVANE_HAVE_VTERM
void BM_GameTextThroughLibvterm(benchmark::State& state) {
  const std::string& text = GameText(static_cast<std::size_t>(state.range(0)));
  if (text.empty()) {
    state.SkipWithError("no game samples found (set CORVANE_GAME_SAMPLES)");
    return;
  }
  VTerm* vt = vterm_new(kScreenRows - 1, kScreenColumns);
  vterm_set_utf8(vt, 0);  // the game sends code page 437, not UTF-8
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(vterm_input_write(vt, text.data(), text.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  vterm_free(vt);
}
BENCHMARK(BM_GameTextThroughLibvterm)->Arg(1 << 20);
#endif

// The console report, then the ratio of the two rates: the median of each
// benchmark's own runs (with --benchmark_repetitions, the aggregate rows
// that follow the runs are not rates of a run and are left out).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto rate = run.counters.find("bytes_per_second");
      if (rate == run.counters.end() || run.error_occurred || run.run_type != Run::RT_Iteration)
        continue;
      const std::string name = run.benchmark_name();
      if (name.rfind(kReceivePath, 0) == 0) receivePath_.push_back(rate->second.value);
      if (name.rfind(kLibvterm, 0) == 0) libvterm_.push_back(rate->second.value);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double receivePath = Median(receivePath_);
    const double libvterm = Median(libvterm_);
    if (receivePath > 0 && libvterm > 0)
      std::printf("receive path / libvterm: %.2f (%.1f MB/s against %.1f MB/s)\n",
                  receivePath / libvterm, receivePath / 1e6, libvterm / 1e6);
  }

 private:
  static double Median(std::vector<double> rates) {
    if (rates.empty()) return 0;
    std::sort(rates.begin(), rates.end());
    const std::size_t mid = rates.size() / 2;
    return rates.size() % 2 == 1 ? rates[mid] : (rates[mid - 1] + rates[mid]) / 2;
  }

  std::vector<double> receivePath_;
  std::vector<double> libvterm_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
