#pragma once
// The screen pieces the macros share: text and titles in the status line,
// and the three-line message box shown for a while over the terminal window.

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct Terminal;

// As the foreground of WriteStatusLine (any negative one does the same):
// keep the current text colour.
inline constexpr int kKeepTextColour = -1;

// Clears the status line in the given colours and writes text in it, cut
// short of its last column; then selects the terminal window again with
// its attribute and cursor as they were.
void WriteStatusLine(Terminal& t, std::string_view text, int foreground, int background);

// A title in the status line in the given colours; then the terminal
// window in white on black with the cursor where it was.
void ShowMacroTitle(Terminal& t, std::string_view title, int foreground, int background);

// Whether each line of a message box is ended with CR LF.
enum class BoxLineEnd { None, CrLf };

// The row of the terminal window most message boxes start on.
inline constexpr int kMessageBoxRow = 10;

// Saves the screen; at column 10 of the terminal window, from firstRow on,
// writes blanks, the message and blanks in the given colours; waits ms;
// then white on black, the screen and the cursor as they were.
void ShowMessageBox(Terminal& t, std::string_view message, int foreground, int background, int firstRow,
                    BoxLineEnd lineEnd, int ms);

// As ShowMessageBox, for several lines: each padded to the longest, with
// a blank line above and below, cut to fit the window from column 10.
void ShowLinesBox(Terminal& t, const std::vector<std::string>& lines, int foreground, int background,
                  int firstRow, int ms);

// The game's reason for a refusal or a bust, as the box quotes it (cut to
// fit the box).
inline constexpr std::size_t kRefusalReasonMax = 50;
inline constexpr int kGameRefusalBoxMs = 2000;
std::string RefusalText(std::string_view reason);

// White on red over the terminal window: the game's reason, quoted, while
// the attention tune plays and for a while after.
void ShowRefusalBox(Terminal& t, std::string_view reason);

}  // namespace corvane
