#pragma once
// The ANSI interpreter of received text. The receive path, taking an
// ESC while ANSI is on, calls BeginEscape and hands it the following
// bytes while EscapePending; the sequence is read a byte at a time, so the
// receiver reads keys between bytes. A receiver that finds the line quiet
// calls EscapeQuiet, which keeps the time limits: ESC alone is shown as a
// character when nothing follows it for 10 seconds (whole seconds of the
// day: 11 to 12 seconds), an unfinished sequence is dropped after a
// second of quiet.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ansi/escape_reader.h"

namespace corvane {

struct Terminal;

bool EscapePending(const Terminal& t);
void BeginEscape(Terminal& t);
// A byte came for the pending sequence: true when the sequence's time
// had run out before it came. The sequence is then given up, and the
// byte is the receiver's as any other.
bool EscapeTimeRanOut(Terminal& t);
// Takes a received byte (as the receiver heard it) into the pending
// sequence, which is acted on once complete.
void TakeEscapeByte(Terminal& t, std::uint8_t b);
// The line is quiet, or the receiver turns to something else (a key):
// starts timing the quiet, and gives the sequence up once its time has
// run out.
void EscapeQuiet(Terminal& t);

// Waits up to `seconds` whole seconds of the time of day for one byte.
// The wait ends between seconds + 1 and seconds + 2 seconds after the call.
bool TimedReceive(Terminal& t, unsigned seconds, std::uint8_t& ch);
void SetCursorLimits(Terminal& t, int minColumn, int minRow, int maxColumn, int maxRow);
int ClampRow(const Terminal& t, int row);
int ClampColumn(const Terminal& t, int column);

// Silence inside an unfinished sequence after which it is given up.
constexpr int kSequenceSilenceMs = 1000;
// How long the character after ESC is waited for.
constexpr unsigned kEscapeWaitSeconds = 10;

// Where the escape came from. A game-script replay interprets the same
// sequences with a few differences: an empty colour reset keeps bold and
// blink, and the two replies are written to the window instead of sent.
enum class EscapeSource { Line, Replay };

// Does what a step of the reader asks: shows ESC and the byte, resets
// the colours, performs the collected sequence.
void ActOnEscapeStep(Terminal& t, const EscapeReader& reader, EscapeStep step,
                     EscapeSource source = EscapeSource::Line);
// Acts on one collected control sequence: the characters after "[", the
// final character last.
void PerformControlSequence(Terminal& t, std::string_view collected,
                            EscapeSource source = EscapeSource::Line);

}  // namespace corvane
