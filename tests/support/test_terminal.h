#pragma once
// A Terminal on fakes, with a second loop line for every telnet
// connection. The port is not opened until a test calls OpenLine().

#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_terminal.h"

namespace corvane::testing {

struct TestTerminal : FakeTerminal {
  LoopLine telnet;  // every telnet connection, whatever the address
  std::vector<std::string> telnetTargets;  // the addresses asked for, in order

  TestTerminal() {
    t.serial.telnetLineFor = [this](std::string_view target) -> Line* {
      telnetTargets.emplace_back(target);
      return &telnet;
    };
  }
};

}  // namespace corvane::testing
