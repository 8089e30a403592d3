#pragma once
// The sending side's pieces shared by XMODEM and YMODEM: waiting for the
// receiver to start, the answer to a block, the block loop and the EOT.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "transfer/answer_timer.h"
#include "transfer/block_receiver.h"
#include "transfer/transfer_status.h"

namespace corvane {
struct Terminal;
class TransferFile;
}

namespace corvane::transfer {

enum class ReceiverStart { Crc, Checksum, TimedOut, Escape };

// Waits up to `seconds` (one deadline) for NAK (checksum) or "C" (CRC);
// every other byte is ignored. Then lets the line fall quiet for a moment:
// receivers purge their input right after asking, and a block sent at once
// could be thrown away with it.
ReceiverStart WaitForReceiver(Terminal& t, unsigned seconds);

enum class Answer { Ack, Nak, TimedOut, Cancelled, Escape };

// A block that is sent again when its answer is late past what the timer
// presumes lost (at most a few times, each after twice the wait before).
struct EarlyResend {
  std::span<const std::uint8_t> packet;
  AnswerTimer& timer;
  int sent = 0;  // early sends made
};

// Waits up to `seconds` (one deadline) for ACK or NAK. Two CAN in a row:
// Cancelled; any other byte between them starts the count again. While
// the first block of a phase is unanswered, the receiver's request ("C")
// said again means it did not get the block: taken as NAK. With resend,
// the block goes out again early while unanswered, and the answer time of
// a block sent once is learnt.
Answer WaitForAnswer(Terminal& t, unsigned seconds, bool requestMeansNak = false,
                     EarlyResend* resend = nullptr);

// A block as it goes on the wire: SOH or STX (by the data's length), the
// number, its complement, the data and the check.
std::vector<std::uint8_t> BuildBlock(std::uint8_t number, std::span<const std::uint8_t> data,
                                     Mode mode);

// Sends the open file in blocks of blockLength (128 or 1024) bytes, the
// last one filled with Ctrl-Z, then EOT; returns the result code. Without
// a declared size (padOnlyBlock) a file that fills its last block whole,
// an empty one included, is followed by a block of nothing but Ctrl-Z;
// when the receiver knows the size from a header, no such block is sent.
// c.block counts the blocks prepared, c.bytes goes up by a block length
// for each.
int SendBlocks(Terminal& t, TransferFile& file, Mode mode, std::size_t blockLength,
               TransferCounters& c, bool padOnlyBlock = true);

}  // namespace corvane::transfer
