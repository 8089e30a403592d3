#pragma once
// State of the ANSI interpreter, shared with the game-script replay.

#include <cstdint>

#include "ansi/escape_reader.h"
#include "serial/serial_port.h"

namespace corvane {

// A sequence received in part, and the quiet on the line since its last
// byte. Receivers go on (and read keys) while it waits for more.
struct PendingEscape {
  EscapeReader reader;
  bool timing = false;            // the line went quiet inside the sequence
  Deadline firstByteBy;           // after ESC alone: whole seconds of the day
  std::int64_t quietSinceMs = 0;  // inside "ESC ["
};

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
  PendingEscape escape;  // the line's, never the replay's
};

}  // namespace corvane
