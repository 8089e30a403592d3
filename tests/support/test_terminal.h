#pragma once
// A Terminal on fakes: a loop line, a key queue, virtual time and a
// recording speaker. The port is not opened until a test calls OpenLine().

#include <string>
#include <string_view>
#include <vector>

#include "core/terminal.h"
#include "platform/fake_console.h"
#include "platform/loop_line.h"
#include "platform/recording_speaker.h"
#include "platform/virtual_clock.h"
#include "screen/screen.h"

namespace corvane::testing {

struct TestTerminal {
  LoopLine line;
  LoopLine telnet;  // every telnet connection, whatever the address
  std::vector<std::string> telnetTargets;  // the addresses asked for, in order
  FakeConsole console;
  VirtualClock clock;
  RecordingSpeaker speaker{&clock};
  Terminal t{Host{nullptr, &console, &clock, &speaker}};

  TestTerminal() {
    t.serial.lineFor = [this](int) -> Line* { return &line; };
    t.serial.telnetLineFor = [this](std::string_view target) -> Line* {
      telnetTargets.emplace_back(target);
      return &telnet;
    };
  }
  // Opens port 1 on the loop line, as start-up does.
  void OpenLine() { OpenPort(t.serial, 1); }

  // The text of one screen row (1-based, absolute), trailing blanks kept.
  std::string Row(int row) const;
  // The attribute byte of a cell (absolute coordinates).
  int Attr(int column, int row) const { return t.screen.model.at(column, row).attr; }
};

}  // namespace corvane::testing
