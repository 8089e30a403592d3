// Arbitrary game text for the macros: the line recogniser on every line,
// the prompt-wait engine, and the macros themselves (Alt-T, Alt-S, Alt-5,
// Alt-6, Alt-7, F5) started with keys the input chooses and fed the rest
// of the input as the game's answers. Alt-Q, pressed once the text has run
// out, must always stop a macro within a minute of virtual time.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/key_table.h"
#include "fuzz_support.h"
#include "macros/game_lines.h"
#include "macros/macro_wait.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr const char* kTarget = "game text";
constexpr std::int64_t kAltQGraceMs = 60'000;
constexpr std::int64_t kTalkMs = 10 * 60'000;
// The keys that start the macros.
constexpr int kMacroKeys[] = {scan::AltT, scan::AltS, scan::Alt5, scan::Alt6, scan::Alt7, scan::F5};

void CheckLine(std::string_view line, bool ended) {
  GameLine g = ClassifyGameLine(line, ended);
  if (g.product < 0 || g.product > 3) fuzz::Fail(kTarget, "product out of range");
  if (g.words.count < 0 || g.words.count > 20) fuzz::Fail(kTarget, "word count out of range");
  if (g.text.size() > line.size()) fuzz::Fail(kTarget, "a line's text grew");
  IsPathPart(g);
  for (std::string_view w : LineWords(line)) PathSector(w);
}

// Every line of the text, whole and as it arrives.
void Recognise(std::string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    std::string_view line = text.substr(start, i - start);
    CheckLine(line, i < text.size());
    CheckLine(line.substr(0, line.size() / 2), false);
    start = i + 1;
  }
}

// The game: the text in pieces of up to a line, one piece each time the
// terminal sends something, and one piece whenever the line is read
// while the macro has sent nothing for a while.
struct Game {
  std::string_view text;
  std::size_t at = 0;
  bool Done() const { return at >= text.size(); }
  void Next(LoopLine& line) {
    if (Done()) return;
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : std::min(end + 1, at + 200);
    line.Queue(text.substr(at, end - at));
    at = end;
  }
};

void RunMacro(int key, std::span<const std::uint8_t> typed, std::string_view text) {
  fuzz::FuzzTerminal ft;
  SelectWindow(ft.t.screen, TerminalWindow);
  SetNormalColours(ft.t.screen);
  ft.clock.limitMs = 24LL * 3600 * 1000;
  Game game{text};
  ft.line.onWrite = [&](std::string_view) { game.Next(ft.line); };
  std::int64_t lastPieceMs = 0;
  ft.line.beforeRead = [&] {
    if (ft.clock.nowMs - lastPieceMs >= 500) {
      game.Next(ft.line);
      lastPieceMs = ft.clock.nowMs;
    }
  };
  // Keys: the input's answers to the macro's questions; then a key a
  // second at most, as a person types: Enter for a question asked while
  // the game talks, Alt-Q once the game has said everything (or after ten
  // minutes), then Enter, ESC and Alt-Q again in turn for any question
  // left (a line editor takes no Alt-Q). Past the grace time after the
  // first Alt-Q the macro did not stop.
  std::size_t nextTyped = 0;
  std::int64_t altQAt = -1;
  std::int64_t lastKeyMs = -1000;
  int after = 0;
  ft.console.whenEmpty = [&](FakeConsole& c) {
    if (nextTyped < typed.size()) {
      std::uint8_t k = typed[nextTyped++];
      c.Key(k == 0 ? '\r' : k);
      return;
    }
    const std::int64_t now = ft.clock.nowMs;
    if (now - lastKeyMs < 1000) return;
    lastKeyMs = now;
    if (altQAt < 0) {
      if (game.Done() || now > kTalkMs) {
        altQAt = now;
        c.Extended(scan::AltQ);
      } else {
        c.Key('\r');
      }
      return;
    }
    if (now - altQAt > kAltQGraceMs) fuzz::Fail(kTarget, "Alt-Q did not stop the macro");
    switch (++after % 3) {
      case 0: c.Extended(scan::AltQ); break;
      case 1: c.Key('\r'); break;
      default: c.Key(key::Esc); break;
    }
  };
  RunKeyBinding(ft.t, key);
  if (ft.t.screen.depth != 0) fuzz::Fail(kTarget, "a saved screen was left on the stack");
}

// The prompt-wait engine alone, with the trade macro's delimiters and
// terminators, until the text runs out; then Alt-Q ends the wait.
void RunWaits(std::string_view text) {
  fuzz::FuzzTerminal ft;
  SelectWindow(ft.t.screen, TerminalWindow);
  Game game{text};
  ft.line.beforeRead = [&] { game.Next(ft.line); };
  ft.console.whenEmpty = [&](FakeConsole& c) {
    if (game.Done() && ft.line.incoming.empty()) c.Extended(scan::AltQ);
  };
  MacroWait w(ft.t);
  for (int n = 0; n < 100000 && w.Next("?:"); ++n) {
    if (w.words.count < 1 || w.words.count > 20) fuzz::Fail(kTarget, "a wait gave no words");
    if (w.line.size() > kLineBufferSize) fuzz::Fail(kTarget, "the line buffer overflowed");
  }
  if (w.running) fuzz::Fail(kTarget, "the waits ended while running");
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  fuzz::EnterScratchDirectory();
  // First byte: which macro; then up to 24 typed keys up to a 0xFF; the
  // rest is the game's text.
  fuzz::Reader in{std::span<const std::uint8_t>(data, size)};
  int key = kMacroKeys[in.Byte() % std::size(kMacroKeys)];
  std::size_t keys = 0;
  while (keys < in.rest.size() && keys < 24 && in.rest[keys] != 0xFF) ++keys;
  std::span<const std::uint8_t> typed = in.Take(keys);
  in.Byte();
  std::string_view text(reinterpret_cast<const char*>(in.rest.data()), in.rest.size());

  Recognise(text);
  RunWaits(text);
  RunMacro(key, typed, text);
  fuzz::ClearScratchDirectory();
  return 0;
}
