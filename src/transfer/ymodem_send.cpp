#include "transfer/ymodem_send.h"

#include <array>

#include "core/terminal.h"
#include "screen/screen.h"
#include "serial/serial_port.h"
#include "transfer/block_sender.h"
#include "transfer/file_search.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_result.h"

namespace corvane {

using namespace transfer;

namespace {

constexpr unsigned kReceiverWait = 60;
constexpr unsigned kAnswerWait = 20;
constexpr int kMaxRetries = 10;
constexpr std::size_t kBlockLength = 1024;
constexpr std::size_t kHeaderLength = 128;
constexpr std::size_t kNameColumns = 20;
constexpr int kEndOfBatchTries = 4;
constexpr unsigned kEndOfBatchWait = 10;

struct FileOutcome {
  int result = result::Success;
  bool batchEnds = false;
};

Mode ModeOf(ReceiverStart r) { return r == ReceiverStart::Crc ? Mode::Crc : Mode::Checksum; }

void ShowFile(Screen& s, std::string_view name, std::uint64_t size, unsigned lineSpeed,
              int fileNumber) {
  ClearWindow(s);
  WriteTitle(s, "     ---- YMODEM UPLOAD ----      ");
  WriteAt(s, 1, status_row::File, "Uload File: " + std::string(name));
  std::string estimate = UploadEstimate(size, lineSpeed);
  if (fileNumber > 0) estimate += " [" + FileOrdinal(fileNumber) + "]";
  WriteAt(s, 1, status_row::Rate, estimate);
  WriteAt(s, 1, status_row::Block, "Block:");
  WriteAt(s, 13, status_row::Block, " / " + std::to_string(size / kBlockLength + 1));
  WriteAt(s, 1, status_row::Bytes, "Bytes Xfered:");
  WriteAt(s, 1, status_row::Errors, "Errors:");
}

// The header phase of a batch file. Once the header is out, the receiver
// has the file's name: ESC from then on stops the whole batch, since a
// following header would be taken for this file's data.
FileOutcome SendHeader(Terminal& t, std::string_view name, std::uint64_t size, Mode& mode,
                       TransferCounters& c) {
  Screen& s = t.screen;
  ReceiverStart r = WaitForReceiver(t, kReceiverWait);
  if (r == ReceiverStart::Escape) {
    ForgetEscape(t);  // this file only: the batch goes on
    return {result::Cancelled, false};
  }
  if (r == ReceiverStart::TimedOut) {
    SendCancel(t);
    return {result::InitTimeout, true};
  }
  mode = ModeOf(r);
  WriteAt(s, 1, status_row::Protocol,
          mode == Mode::Crc ? "Upload Protocol: CRC BLK0  " : "Upload Protocol: Cksum BLK0  ");
  std::vector<std::uint8_t> header = HeaderBlock(name, size, mode);
  SendBytes(t, header);
  for (;;) {
    switch (WaitForAnswer(t, kAnswerWait, /*requestMeansNak=*/true)) {
      case Answer::Ack:
        return {result::Success, false};
      case Answer::Nak:
        ++c.errors;
        ++c.consecutive;
        if (c.consecutive > kMaxRetries) {
          SendCancel(t);
          return {result::NakedBlocks, true};
        }
        DropStaleInput(t);
        SendBytes(t, header);
        break;
      case Answer::Cancelled:
        return {result::Cancelled, true};
      case Answer::TimedOut:
        return {result::HeaderTimeout, true};
      case Answer::Escape:
        SendCancel(t);
        return {result::Cancelled, true};
    }
  }
}

// The data phase: the receiver's request, the blocks and EOT. Every failure
// here ends the batch.
FileOutcome SendData(Terminal& t, TransferFile& file, Mode& mode, bool batch,
                     TransferCounters& c) {
  Screen& s = t.screen;
  ReceiverStart r = WaitForReceiver(t, kReceiverWait);
  if (r == ReceiverStart::TimedOut) return {result::InitTimeout, true};
  if (r == ReceiverStart::Escape) {
    if (batch) SendCancel(t);
    return {result::Cancelled, true};
  }
  mode = ModeOf(r);
  WriteAt(s, 1, status_row::Protocol,
          mode == Mode::Crc ? "Upload Protocol: CRC Ymodem.  " : "Upload Protocol: Cksum Ymodem.  ");
  c.startSecond = SecondOfDay(t);
  // In a batch the receiver has the size from the header: a block of
  // nothing but Ctrl-Z would only be padding it might keep.
  int code = SendBlocks(t, file, mode, kBlockLength, c, /*padOnlyBlock=*/!batch);
  return {code, code != result::Success};
}

void EndFile(Terminal& t, int code, const TransferCounters& c) {
  if (code == result::Success) ShowRate(t.screen, c.bytes, c.startSecond, SecondOfDay(t));
  ShowResultMessage(t.screen, code, TransferKind::YmodemSend);
}

}  // namespace

std::string FileOrdinal(int n) {
  switch (n) {
    case 1: return " 1st file.";
    case 2: return " 2nd file.";
    case 3: return " 3rd file.";
    default: break;
  }
  if (n >= 4 && n <= 9) return " " + std::to_string(n) + "th file.";
  return std::to_string(n) + "th file.";
}

void SendEndOfBatch(Terminal& t, bool crcMode) {
  std::array<std::uint8_t, 3 + kHeaderLength + 2> block{};
  block[0] = SOH;
  block[1] = 0;
  block[2] = 255;
  // The data and the check (CRC or sum) of all-NUL data are all zero.
  std::size_t length = 3 + kHeaderLength + (crcMode ? 2 : 1);
  SendBytes(t, std::span<const std::uint8_t>(block.data(), length));
}

std::vector<std::uint8_t> HeaderBlock(std::string_view name, std::uint64_t size, Mode mode) {
  std::string sizeText = std::to_string(size);
  std::size_t used = name.size() + 1 + sizeText.size() + 1;
  std::vector<std::uint8_t> data(used <= kHeaderLength ? kHeaderLength : kBlockLength, 0);
  std::size_t i = 0;
  for (char ch : name) {
    if (i >= data.size() - 2) break;
    data[i++] = static_cast<std::uint8_t>(ch);
  }
  ++i;  // NUL after the name
  for (char ch : sizeText) {
    if (i >= data.size()) break;
    data[i++] = static_cast<std::uint8_t>(ch);
  }
  return BuildBlock(0, data, mode);
}

int SendYmodemSingle(Terminal& t, TransferFile& file, std::string_view name,
                     unsigned lineSpeed) {
  TransferCounters c;
  ShowFile(t.screen, name.substr(0, kNameColumns), file.Size(), lineSpeed, 0);
  BeginTransfer(t);
  FlushReceiveRing(t.serial);
  Mode mode = Mode::Crc;
  FileOutcome o = SendData(t, file, mode, /*batch=*/false, c);
  if (o.result == result::Success) ShowRate(t.screen, c.bytes, c.startSecond, SecondOfDay(t));
  return o.result;
}

int SendYmodemBatch(Terminal& t, FileSearch& search, unsigned lineSpeed) {
  BeginTransfer(t);
  FlushReceiveRing(t.serial);
  Mode mode = Mode::Crc;
  bool modeKnown = false;
  int fileNumber = 0;
  for (;;) {
    std::optional<std::string> name = search.Next();
    if (!name) break;
    ++fileNumber;
    TransferFile file;
    // A match that cannot be read now is passed over.
    if (!file.OpenForReading(search.directory + *name)) continue;
    TransferCounters c;
    ShowFile(t.screen, *name, file.Size(), lineSpeed, fileNumber);
    FileOutcome o = SendHeader(t, *name, file.Size(), mode, c);
    if (o.result == result::Success) {
      modeKnown = true;
      o = SendData(t, file, mode, /*batch=*/true, c);
    }
    EndFile(t, o.result, c);
    file.Close();
    if (o.batchEnds) return o.result;
  }
  // The empty header goes out when the receiver asks for the next file:
  // sent before, it could be swept away by the receiver's purge, and the
  // receiver would wait for it in vain.
  ReceiverStart r = WaitForReceiver(t, kReceiverWait);
  if (r == ReceiverStart::Escape) return result::Cancelled;
  if (r == ReceiverStart::TimedOut) {
    if (!modeKnown) {
      SendCancel(t);
      return result::InitTimeout;
    }
  } else {
    mode = ModeOf(r);
  }
  for (int tries = 0; tries < kEndOfBatchTries; ++tries) {
    SendEndOfBatch(t, mode == Mode::Crc);
    if (r == ReceiverStart::TimedOut) break;
    Answer a = WaitForAnswer(t, kEndOfBatchWait, /*requestMeansNak=*/true);
    if (a != Answer::Nak) break;
  }
  return result::BatchComplete;
}

}  // namespace corvane
