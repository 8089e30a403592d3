// The replay's reading of escape sequences: the live interpreter's reader
// fed from the file, and what is done with a collected sequence the live
// interpreter's, told that the sequence comes from a script.
#include "ansi/escape_reader.h"
#include "ansi/interpreter.h"
#include "ansi/replay.h"
#include "ansi/replay_file.h"
#include "core/terminal.h"
#include "screen/screen.h"

namespace corvane {
namespace {
constexpr std::uint8_t kEsc = 27;
}  // namespace

void ReplayCharacter(Terminal& t, ViewerFile& file, std::uint8_t c) {
  if (c == kEsc)
    InterpretReplayEscape(t, file);
  else
    WriteChar(t.screen, c);
}

void InterpretReplayEscape(Terminal& t, ViewerFile& file) {
  // A file does not grow while it is replayed: a sequence that meets the
  // end of the script is given up at once (an ESC at the very end shows
  // its glyph). The bytes keep bit 7.
  EscapeReader reader;
  reader.Begin();
  while (reader.Pending()) {
    std::uint8_t b = 0;
    const EscapeStep step = file.ReadByte(b) ? reader.Take(b) : reader.GiveUp();
    ActOnEscapeStep(t, reader, step, EscapeSource::Replay);
  }
}

}  // namespace corvane
