/*
 * Sends one open file by XMODEM in 128-byte blocks. It draws the estimate and labels, drops stale
 * input and waits for the receiver's start byte, which picks CRC or checksum. It then hands the
 * blocks and the end to SendBlocks.
 */
#include "transfer/xmodem_send.h"

#include "core/terminal.h"
#include "screen/screen.h"
#include "serial/serial_port.h"
#include "transfer/block_sender.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_result.h"

namespace corvane {

using namespace transfer;

namespace {
constexpr unsigned kReceiverWait = 60;
constexpr std::size_t kBlockLength = 128;
}  // namespace

int SendXmodem(Terminal& t, TransferFile& file, unsigned lineSpeed, TransferCounters& c) {
  Screen& s = t.screen;
  WriteAt(s, 1, status_row::Rate, UploadEstimate(file.Size(), lineSpeed));
  WriteAt(s, 1, status_row::Block, "Block:");
  // The total shown is the number of whole 128-byte blocks in the file, rounded down.
  WriteAt(s, 13, status_row::Block, " / " + std::to_string(file.Size() / kBlockLength));
  WriteAt(s, 1, status_row::Bytes, "Bytes Xfered:");
  WriteAt(s, 1, status_row::Errors, "Errors:");

  BeginTransfer(t);
  // Old received bytes are dropped so that they are not taken for the receiver's start request.
  FlushReceiveRing(t.serial);
  ReceiverStart start = WaitForReceiver(t, kReceiverWait);
  if (start == ReceiverStart::Escape) return result::Cancelled;
  if (start == ReceiverStart::TimedOut) return result::InitTimeout;
  Mode mode = start == ReceiverStart::Crc ? Mode::Crc : Mode::Checksum;
  WriteAt(s, 1, status_row::Protocol,
          mode == Mode::Crc ? "Download Protocol: CRC Xmodem." : "Download Protocol: Cksum Xmodem.");
  // The start second is taken only after the receiver has answered, so the rate leaves out the
  // wait.
  c.startSecond = SecondOfDay(t);
  return SendBlocks(t, file, mode, kBlockLength, c);
}

}  // namespace corvane
