/*
 * Wires a script engine to a fake host whose clock, line and screen are plain fields. The engine
 * is built on a scripts folder inside a temporary directory. Game feeds it text and Advance moves
 * virtual time and ticks it, and both record the largest send queue seen while a script runs.
 */
#include "script_fixture.h"

#include <algorithm>

namespace corvane::testing {

ScriptFixture::ScriptFixture(ScriptLimits limits) {
  folder = dir.path() / "SCRIPTS";
  std::filesystem::create_directories(folder);
  engine = std::make_unique<ScriptEngine>(Host(), folder, limits);
}

ScriptHost ScriptFixture::Host() {
  ScriptHost h;
  h.nowMs = [this] { return now; };
  // The line takes at most lineTakes bytes per offer and says how many: offering 100 bytes with
  // lineTakes 64 appends 64 and returns 64.
  h.send = [this](std::string_view bytes) {
    const std::size_t n = std::min(bytes.size(), lineTakes);
    sent.append(bytes.substr(0, n));
    return n;
  };
  h.echo = [this](std::string_view text) { echoes.emplace_back(text); };
  h.report = [this](std::string_view title, std::string_view text) {
    reports.push_back(std::string(title) + ": " + std::string(text));
  };
  h.stopRequested = [this] { return stopAsked; };
  h.screenLine = [](int row) { return "row " + std::to_string(row); };
  h.cursor = [] { return std::pair<int, int>{7, 3}; };
  h.gameName = [this] { return game; };
  return h;
}

void ScriptFixture::Game(std::string_view text) {
  for (char c : text) {
    if (engine->Running()) maxQueued = std::max(maxQueued, engine->QueuedBytes());
    if (c == '\n') {
      engine->OnLine(partial);
      partial.clear();
    } else if (c != '\r') {
      partial += c;
    }
  }
  // partial survives between calls, so an unended line is offered again whole each time more of it
  // arrives.
  if (!partial.empty()) engine->OnPartial(partial);
}

void ScriptFixture::Advance(std::int64_t ms, std::int64_t step) {
  // The last step is clipped to the end: Advance(499) with step 10 ticks 50 times, the last after
  // 9 ms.
  for (std::int64_t end = now + ms; now < end;) {
    now = std::min(end, now + step);
    engine->Tick();
    if (engine->Running()) maxQueued = std::max(maxQueued, engine->QueuedBytes());
  }
}

std::string ScriptFixture::Echoed() const {
  std::string all;
  for (const auto& e : echoes) all += e + "\n";
  return all;
}

std::string ScriptFixture::Reported() const {
  std::string all;
  for (const auto& r : reports) all += r + "\n";
  return all;
}

}  // namespace corvane::testing
