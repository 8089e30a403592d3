#pragma once
// The sending side's pieces shared by XMODEM and YMODEM: waiting for the
// receiver to start, the answer to a block, the block loop and the EOT.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "transfer/block_receiver.h"
#include "transfer/transfer_status.h"

namespace corvane {
struct Terminal;
class TransferFile;
}

namespace corvane::transfer {

enum class ReceiverStart { Crc, Checksum, TimedOut, Escape };

// Waits up to `seconds` (one deadline) for NAK (checksum) or "C" (CRC);
// every other byte is ignored.
ReceiverStart WaitForReceiver(Terminal& t, unsigned seconds);

enum class Answer { Ack, Nak, TimedOut, Cancelled, Escape };

// Waits up to `seconds` (one deadline) for ACK or NAK. Two CAN in a row:
// Cancelled; any other byte between them starts the count again.
Answer WaitForAnswer(Terminal& t, unsigned seconds);

// A block as it goes on the wire: SOH or STX (by the data's length), the
// number, its complement, the data and the check.
std::vector<std::uint8_t> BuildBlock(std::uint8_t number, std::span<const std::uint8_t> data,
                                     Mode mode);

// Sends the open file in blocks of blockLength (128 or 1024) bytes, the
// last one filled with Ctrl-Z (a whole block of them when the size is a
// multiple of the length), then EOT; returns the result code. c.block
// counts the blocks prepared, c.bytes goes up by a block length for each.
int SendBlocks(Terminal& t, TransferFile& file, Mode mode, std::size_t blockLength,
               TransferCounters& c);

}  // namespace corvane::transfer
