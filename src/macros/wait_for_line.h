#pragma once
// The prompt-wait engine every game macro waits with, and the attention
// tune the macros play when the game refuses or catches the player.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/words.h"

namespace corvane {

struct Terminal;

// The caller's line buffer never holds more than this many characters.
constexpr std::size_t kLineBufferSize = 255;
// A line without a line feed or terminator is handed over at this length.
constexpr std::size_t kHandOverLength = 80;
// How long the engine blocks in one idle wait when neither a byte nor a
// key is there (the wait ends early as soon as either arrives).
constexpr int kIdleWaitMs = 50;

// The delimiters of the trade macro's waits: blank, tab, LF, CR.
constexpr std::string_view kPromptDelimiters = " \t\n\r";

// Waits for the next received line that has words and returns their
// number (1..20), or 0 as soon as macroRunning is clear. While waiting it
// does the receiver's duties: capture, ANSI, the screen; typed keys go
// to HandleMacroKey; a carrier that goes clears macroRunning as Alt-Q does.
// A line ends at line feed, at any of the terminators (stored first when
// printable) or at 80 characters; a line of nothing but
// delimiters is kept and later text is appended to it.
int WaitForLine(Terminal& t, std::string_view delimiters, std::string& line,
                std::string terminators, WordList& words, bool& macroRunning);

// How a handed-over line ended.
enum class LineEnd { LineFeed, Terminator, Length };

// The line of the screen that the text handed over belongs to: every
// printable character since the last carriage return or line feed, so that
// a prompt handed over in pieces, or a line handed over word by word, can
// be looked at whole. The caller keeps it from one wait to the next.
// It is read from the terminal's assembly of received lines, from the
// first wait on: a line begun before that is followed from there.
struct ScreenLine {
  std::string text;
  bool overlong = false;  // more came than kScreenLineMax characters
  bool fresh = true;      // the next printable character starts a new line
  LineEnd end = LineEnd::LineFeed;  // how the last hand-over ended
  std::uint64_t number = 0;  // counts the lines begun
  std::uint64_t assembled = 0;  // the assembly's number of the line followed
  std::size_t taken = 0;        // its characters followed (or begun before the wait)
};
constexpr std::size_t kScreenLineMax = 1024;

// WaitForLine that also keeps the screen line.
int WaitForLine(Terminal& t, std::string_view delimiters, std::string& line,
                std::string terminators, WordList& words, bool& macroRunning, ScreenLine& screen);

// A key typed while a macro runs. Nothing typed reaches the game, where
// it would mix with the macro's answers: Alt-Q and ESC clear
// macroRunning, Alt-B opens the scrollback (whose keys are its own while
// it is open, the macro running on beneath), F1 shows the help screen,
// and every other key is dropped with the bell.
void HandleMacroKey(Terminal& t, bool& macroRunning);

// Three times over: 440 Hz, 660 Hz, 440 Hz, each 100 ms and followed by
// 200 ms of silence. Blocks while it plays.
void AlertTune(Terminal& t);

}  // namespace corvane
