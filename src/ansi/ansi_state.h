#pragma once
// State of the ANSI interpreter, shared with the game-script replay.

#include <cstdint>

namespace corvane {

struct AnsiState {
  bool AnsiEnabled = true;
  bool BoldOn = false;
  bool BlinkOn = false;
  std::uint8_t PreviousAttribute = 0x07;
  int savedColumn = 1;
  int savedRow = 1;
  bool CursorSaved = false;
  int minColumn = 1;
  int minRow = 1;
  int maxColumn = 80;
  int maxRow = 24;
};

}  // namespace corvane
