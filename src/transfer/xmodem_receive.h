#pragma once
// XMODEM receive (128-byte blocks, CRC or checksum as the start decides)
// into a file that is already open. Draws its progress on the current
// window, the inside of the transfer window.

#include "transfer/transfer_status.h"

namespace corvane {

struct Terminal;
class TransferFile;

// Runs the start and the block loop; returns the result code. Every byte of
// every good block reaches the file, the last block's padding included.
// c.startSecond is set when the transfer starts.
int ReceiveXmodem(Terminal& t, TransferFile& file, TransferCounters& c);

}  // namespace corvane
