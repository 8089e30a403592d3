#pragma once
// The ANSI interpreter of received text. A receiver that takes an ESC while
// ANSI is on calls InterpretEscape, which reads the rest of the sequence
// from the line itself.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvane {

struct Terminal;

void InterpretEscape(Terminal& t);
// Waits up to `seconds` whole seconds of the time of day for one byte.
// The wait ends between seconds + 1 and seconds + 2 seconds after the call.
bool TimedReceive(Terminal& t, unsigned seconds, std::uint8_t& ch);
void SetCursorLimits(Terminal& t, int minColumn, int minRow, int maxColumn, int maxRow);
int ClampRow(const Terminal& t, int row);
int ClampColumn(const Terminal& t, int column);

// At most this many characters follow "[", the final character included.
constexpr std::size_t kMaxSequenceLength = 13;
// Silence inside an unfinished sequence after which it is given up.
constexpr int kSequenceSilenceMs = 1000;
// How long the character after ESC is waited for.
constexpr unsigned kEscapeWaitSeconds = 10;

// Where the escape came from. A game-script replay interprets the same
// sequences with a few differences: an empty colour reset keeps bold and
// blink, and the two replies are written to the window instead of sent.
enum class EscapeSource { Line, Replay };

// True for the characters that end a control sequence and are acted on.
bool IsFinalCharacter(std::uint8_t c);
// Acts on one collected control sequence: the characters after "[", the
// final character last.
void PerformControlSequence(Terminal& t, std::string_view collected,
                            EscapeSource source = EscapeSource::Line);

}  // namespace corvane
