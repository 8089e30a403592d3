#pragma once
// A Terminal on fakes: a loop line, a key queue, virtual time and a
// recording speaker. The port is not opened until OpenLine().

#include <string>

#include "core/terminal.h"
#include "fakes/fake_console.h"
#include "fakes/loop_line.h"
#include "fakes/recording_speaker.h"
#include "fakes/virtual_clock.h"

namespace corvane {

struct FakeTerminal {
  LoopLine line;
  FakeConsole console;
  VirtualClock clock;
  RecordingSpeaker speaker{&clock};
  Terminal t{Host{nullptr, &console, &clock, &speaker}};

  FakeTerminal() {
    t.serial.lineFor = [this](int) -> Line* { return &line; };
  }
  FakeTerminal(const FakeTerminal&) = delete;
  FakeTerminal& operator=(const FakeTerminal&) = delete;

  // Opens port 1 on the loop line, as start-up does.
  void OpenLine();

  // The text of one screen row (1-based, absolute), trailing blanks kept.
  std::string Row(int row) const;
  // The attribute byte of a cell (absolute coordinates).
  int Attr(int column, int row) const { return t.screen.model.at(column, row).attr; }
};

}  // namespace corvane
