#pragma once
// The one receive path: what is done with bytes that came from the far
// end (or from a recorded script), whoever reads them. Its duties, in the
// order each byte meets them:
//   hear     - capture file 1 and the ZMODEM opening watch hear every
//              byte before it is shown, the ESC of a sequence included;
//   interpret - ESC begins a control sequence, read a byte at a time
//              (ansi/interpreter);
//   show     - anything else is drawn in the window; a form feed clears it;
//   capture shown - the CIM capture (file 2) takes exactly what is shown;
//   assemble - shown text becomes lines for the line listeners;
//   upload flow - XOFF holds a running text upload, XON lets it go on.
// Each reader names the duties it wants: the main loop, a macro's wait
// for the game and the replay of a script differ in a few of them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "ansi/escape_reader.h"
#include "ansi/interpreter.h"

namespace corvane {

struct Terminal;

struct ReceiveDuties {
  EscapeSource source = EscapeSource::Line;
  bool mask = true;               // the receive mask (7 bits) applies outside sequences
  bool hear = true;               // capture file 1, the ZMODEM watch, the byte hooks
  bool captureShown = false;      // the CIM capture
  bool assembleLines = true;      // lines for the listeners
  bool uploadFlow = true;         // XON/XOFF of a text upload
  bool formFeedClears = true;     // a form feed clears the window after its glyph
  bool escapeAlways = false;      // ESC begins a sequence even with ANSI off
  bool sevenBitSequences = true;  // the bytes of a sequence lose bit 7
};

// The main loop, the terminal's own reader.
inline constexpr ReceiveDuties kTerminalDuties{};
// A macro's wait for the game: the CIM capture takes what is shown, the
// bytes keep bit 7, and a text upload does not run under a macro.
inline constexpr ReceiveDuties kMacroWaitDuties{
    .mask = false, .captureShown = true, .uploadFlow = false};
// A recorded script: nothing is heard, captured, assembled or sent; the
// sequences are read whatever the ANSI setting, with bit 7 kept, and a
// form feed is only its glyph.
inline constexpr ReceiveDuties kReplayDuties{
    .source = EscapeSource::Replay, .mask = false, .hear = false, .assembleLines = false,
    .uploadFlow = false, .formFeedClears = false, .escapeAlways = true,
    .sevenBitSequences = false};

// Bytes from the line: the line's sequence (t.ansi.escape) goes on across
// calls, with its time limits.
void Receive(Terminal& t, std::span<const std::uint8_t> bytes, const ReceiveDuties& duties);

// Bytes of a recorded script, read by the script's own escape reader (a
// script and the line each have their sequence). The script has no time
// limits: its reader gives a sequence up when the script ends.
void ReceiveScript(Terminal& t, EscapeReader& reader, std::span<const std::uint8_t> bytes);
void EndOfScript(Terminal& t, EscapeReader& reader);

}  // namespace corvane
