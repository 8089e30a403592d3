#pragma once
// The player's keys that send text, in the terminal: read from KEYS.CFG
// at start, sent when pressed (the pieces after a pause mark follow from
// the idle passes), listed after the help screen.

namespace corvane {

struct Terminal;

// Reads KEYS.CFG (a bounded regular file, like the other settings files);
// lines refused are said in the terminal window.
void LoadKeyTexts(Terminal& t);
// Sends the text bound to the key; false when none is bound to it.
bool SendKeyText(Terminal& t, int code, bool extended);
// The player's bindings, a page after the help screen; nothing when there
// are none.
void ShowKeyTextsPage(Terminal& t);

}  // namespace corvane
