#pragma once
// The status window every transfer runs in, and the ending every transfer
// shares: the result message, the closing of the file, the beeps.

#include "screen/overlay.h"
#include "transfer/transfer_result.h"

namespace corvane {

struct Terminal;
class TransferFile;

// Saves the screen, draws the 36 x 12 frame at column 40, row 4 and makes
// its inside (columns 41-74, rows 5-14) the current window. Closing it
// puts the screen back, in the terminal window in white on black.
Overlay OpenTransferWindow(Terminal& t);

// Up to 30 cycles of three beeps (440, 660, 440 Hz), a longer rest after
// every fourth; a key stops them.
void PlayEndTune(Terminal& t);

// The result message, the file closed (what a failed receive wrote stays),
// the beeps and the window closed.
void FinishTransfer(Terminal& t, int code, TransferKind kind, Overlay& window, TransferFile& file);

}  // namespace corvane
