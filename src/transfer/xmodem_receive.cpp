/*
 * Receives one file by XMODEM in 128-byte blocks after negotiating CRC or checksum, answering each
 * block with ACK or NAK and writing good blocks to the open file. Timeouts and bad blocks share
 * one consecutive-error count, and passing its limit ends the transfer through GiveUp. The end
 * needs two EOTs in a row.
 */
#include "transfer/xmodem_receive.h"

#include "core/terminal.h"
#include "screen/screen.h"
#include "transfer/block_receiver.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_result.h"

namespace corvane {

using namespace transfer;

namespace {

constexpr int kMaxConsecutive = 10;
// A timeout weighs 4 in the consecutive count and a short or bad block weighs 1, so three timeouts
// in a row (4, 8, 12) end the transfer, while it takes eleven bad blocks in a row.
constexpr int kTimeoutWeight = 4;
constexpr std::size_t kBlockLength = 128;

}  // namespace

int ReceiveXmodem(Terminal& t, TransferFile& file, TransferCounters& c) {
  Screen& s = t.screen;
  BeginTransfer(t);
  c.startSecond = SecondOfDay(t);
  Start start = NegotiateMode(t, /*watchEscape=*/true);
  if (start == Start::Silent) return result::InitTimeout;
  if (start == Start::Escape) return result::Cancelled;
  Mode mode = start == Start::Crc ? Mode::Crc : Mode::Checksum;
  WriteAt(s, 1, status_row::Protocol,
          mode == Mode::Crc ? "Download Protocol: CRC Xmodem." : "Download Protocol: Cksum Xmodem.");
  WriteAt(s, 1, status_row::Block, "Block:");
  WriteAt(s, 1, status_row::Bytes, "Bytes Xfered:");
  WriteAt(s, 1, status_row::Errors, "Errors:");

  c.block = 1;
  // After an EOT was answered with NAK: only an EOT as the very next byte
  // confirms the end. Anything else means the first EOT was a damaged
  // block's byte, and the transfer goes on.
  bool eotPending = false;
  bool anyBlock = false;
  Block block;
  for (;;) {
    // An ESC taken by any earlier wait is seen here, before the next header is awaited.
    if (EscapePressed(t)) return result::Cancelled;
    ShowCounters(s, c.block, c);

    int discarded = 0;
    // Only SOH starts a block here; discarded counts the bytes passed over before the header, and
    // the EOT check uses it.
    Header h = WaitForHeader(t, /*acceptStx=*/false, discarded);
    if (h == Header::Escape || h == Header::Cancelled) return result::Cancelled;

    if (h == Header::TimedOut) {
      ++c.errors;
      c.consecutive += kTimeoutWeight;
      if (c.consecutive > kMaxConsecutive) return GiveUp(t, result::HeaderTimeout);
      // Before the first block a NAK would switch a CRC sender to checksum.
      SendOne(t, anyBlock ? NAK : ModeRequest(mode));
      continue;
    }

    if (h == Header::Eot) {
      if (eotPending && discarded == 0) {
        SendOne(t, ACK);
        WriteEndOfFileText(s, "EOT confirmed.");
        return result::Success;
      }
      AnswerNak(t);
      WriteEndOfFileText(s, "EOT");
      eotPending = true;
      continue;
    }
    eotPending = false;

    Body body = ReadBlockBody(t, kBlockLength, mode, block);
    if (body == Body::Escape) return result::Cancelled;
    if (body == Body::Short) {
      ++c.errors;
      ++c.consecutive;
      if (c.consecutive > kMaxConsecutive) return GiveUp(t, result::ShortBlocks);
      AnswerNak(t);
      continue;
    }

    Verdict v = CheckBlock(block, c.block, mode);
    // A repeat of the block already taken is acknowledged again but is neither written nor
    // counted.
    if (v == Verdict::Repeat) {
      SendOne(t, ACK);
      continue;
    }
    if (v == Verdict::Good) {
      // The ACK is sent before the block is written; a write failure then ends the transfer
      // through GiveUp.
      SendOne(t, ACK);
      if (!file.Write(block.Data())) return GiveUp(t, result::WriteError);
      // The expected number keeps growing past 255, and CheckBlock is given the full count.
      ++c.block;
      c.consecutive = 0;
      // The full 128 bytes are counted, padding included, just as the file receives them.
      c.bytes += kBlockLength;
      anyBlock = true;
      continue;
    }
    // Any other verdict is a damaged block: it is counted and NAKed.
    ++c.errors;
    ++c.consecutive;
    if (c.consecutive > kMaxConsecutive) return GiveUp(t, result::NakedBlocks);
    AnswerNak(t);
  }
}

}  // namespace corvane
