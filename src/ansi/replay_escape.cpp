// The replay's characters go through the receive path as a recorded
// script: its sequences are read by the one escape reader, fed from the
// file, and acted on as the live interpreter does, told that they come
// from a script.
#include "ansi/escape_reader.h"
#include "ansi/replay.h"
#include "ansi/replay_file.h"
#include "core/terminal.h"
#include "receive/receive.h"

namespace corvane {

void ReplayCharacter(Terminal& t, ViewerFile& file, std::uint8_t c) {
  EscapeReader reader;
  ReceiveScript(t, reader, std::span<const std::uint8_t>(&c, 1));
  if (reader.Pending()) InterpretReplayEscape(t, file, reader);
}

void InterpretReplayEscape(Terminal& t, ViewerFile& file) {
  EscapeReader reader;
  reader.Begin();
  InterpretReplayEscape(t, file, reader);
}

void InterpretReplayEscape(Terminal& t, ViewerFile& file, EscapeReader& reader) {
  // A file does not grow while it is replayed: a sequence that meets the
  // end of the script is given up at once (an ESC at the very end shows
  // its glyph).
  while (reader.Pending()) {
    std::uint8_t b = 0;
    if (file.ReadByte(b))
      ReceiveScript(t, reader, std::span<const std::uint8_t>(&b, 1));
    else
      EndOfScript(t, reader);
  }
}

}  // namespace corvane
