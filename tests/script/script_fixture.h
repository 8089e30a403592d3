#pragma once
// A script engine on a fake host: virtual milliseconds, what was sent,
// what was shown, the reports, and a scripts folder of its own.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "script/script_engine.h"
#include "support/temp_dir.h"

namespace corvane::testing {

struct ScriptFixture {
  TempDir dir;
  std::filesystem::path folder;
  std::int64_t now = 0;
  std::string sent;
  std::vector<std::string> echoes;
  std::vector<std::string> reports;
  bool stopAsked = false;
  std::size_t lineTakes = 1 << 20;  // bytes the line takes per offer
  std::size_t maxQueued = 0;        // the most the engine held queued
  std::string game = "test game";
  std::unique_ptr<ScriptEngine> engine;

  explicit ScriptFixture(ScriptLimits limits = {});
  ScriptHost Host();
  bool Run(std::string_view source) { return engine->StartText("test.lua", source); }
  // Game text: every character but the last line's shown as it arrives
  // in pieces; "\n" ends a line.
  void Game(std::string_view text);
  // Advances virtual time, ticking the engine each millisecond step.
  void Advance(std::int64_t ms, std::int64_t step = 10);
  std::string Echoed() const;
  std::string Reported() const;

  std::string partial;
};

}  // namespace corvane::testing
