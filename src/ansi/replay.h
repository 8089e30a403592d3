#pragma once
// Alt-G: replays a game script (a recorded stream of received text, such
// as a capture file) character by character with a delay between
// characters, interpreting its ANSI sequences. Space pauses, D changes the
// delay, ESC quits.

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

struct Terminal;
class ViewerFile;
class EscapeReader;

constexpr double kDefaultReplayDelay = 0.005;  // seconds per character
constexpr double kMaxReplayDelay = 5.0;         // refused from here on

void ReplayGameScript(Terminal& t);

// Handles one character read from the script: ESC starts a sequence that
// is read from the file, anything else is written to the window.
void ReplayCharacter(Terminal& t, ViewerFile& file, std::uint8_t c);
// Called after an ESC was read from the script. Works like the live
// interpreter with the replay's differences: the characters come from the
// file with bit 7 kept, nothing is captured or sent, an empty ESC[m keeps
// bold and blink, and the identity and position replies are written to
// the window.
void InterpretReplayEscape(Terminal& t, ViewerFile& file);
// The same for a sequence the reader has begun.
void InterpretReplayEscape(Terminal& t, ViewerFile& file, EscapeReader& reader);

// A typed delay answer: empty or not a number gives the default; nothing
// (refused) below 0 or from 5 seconds on.
std::optional<double> ReplayDelayFromAnswer(std::string_view answer);
// The delay as whole milliseconds, rounded to the nearest.
int ReplayDelayMs(double seconds);

}  // namespace corvane
