#pragma once
// The status window every transfer runs in, and the ending every transfer
// shares: the result message, the closing of the file, the beeps.

#include "screen/windows.h"
#include "transfer/transfer_result.h"

namespace corvane {

struct Terminal;
class TransferFile;

// Saves the screen, draws the 36 x 12 frame at column 40, row 4 and makes
// its inside (columns 41-74, rows 5-14) the current window. Returns the
// cursor to put back.
CursorPosition OpenTransferWindow(Terminal& t);
void CloseTransferWindow(Terminal& t, CursorPosition cursor);

// Up to 30 cycles of three beeps (440, 660, 440 Hz), a longer rest after
// every fourth; a key stops them.
void PlayEndTune(Terminal& t);

// The result message, the file closed (what a failed receive wrote stays),
// the beeps and the window closed.
void FinishTransfer(Terminal& t, int code, TransferKind kind, CursorPosition cursor,
                    TransferFile& file);

}  // namespace corvane
