#pragma once
// The host services a Terminal runs on. Not owned: main() or a test owns
// the real or fake objects and outlives the Terminal.

namespace corvane {

class Line;
class Console;
class Clock;
class Speaker;

struct Host {
  Line* line = nullptr;
  Console* console = nullptr;
  Clock* clock = nullptr;
  Speaker* speaker = nullptr;
};

}  // namespace corvane
