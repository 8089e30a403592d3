#pragma once
// XMODEM send (128-byte blocks) of a file that is already open. Draws on
// the current window, the inside of the transfer window.

#include "transfer/transfer_status.h"

namespace corvane {

struct Terminal;
class TransferFile;

// The estimate, the wait for the receiver, the blocks and the EOT; returns
// the result code. c.startSecond is set when the receiver has answered.
int SendXmodem(Terminal& t, TransferFile& file, unsigned lineSpeed, TransferCounters& c);

}  // namespace corvane
