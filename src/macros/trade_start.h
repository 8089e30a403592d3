#pragma once
// Where the trade macro may start: at port 1, which the game's command
// prompt on the screen shows ("Command [TL=00:00:00]:[286] (?=Help)?").

#include <string_view>

#include "macros/macro_wait.h"

namespace corvane {

struct Terminal;

enum class StartOutcome {
  AtPort,     // the prompt names port 1's sector (or port 1 is no number)
  Elsewhere,  // the prompt names another sector
  NoPrompt,   // the cursor's row holds no command prompt
};

struct StartCheck {
  StartOutcome outcome = StartOutcome::NoPrompt;
  int sector = 0;  // the sector the prompt names
};

// Reads the row the cursor is on: the game waits at its command prompt
// when that row is one.
StartCheck CheckStartSector(const Terminal& t, std::string_view port1Name);

// CheckStartSector once what has already arrived is shown; when the row
// holds no prompt yet, what arrives in the next few seconds is shown as
// the terminal shows it, until a prompt is there (a key pressed just
// after a move, before the game's answer came). Alt-Q and ESC end the
// wait (running is cleared).
StartCheck AwaitStartSector(Terminal& t, std::string_view port1Name, bool& running);

// White on red, the attention of a refusal: where the ship is, or that no
// prompt was seen, and that nothing was sent.
void ShowWrongStartBox(Terminal& t, const StartCheck& check, std::string_view port1Name);

}  // namespace corvane
