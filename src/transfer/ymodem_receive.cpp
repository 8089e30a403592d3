#include "transfer/ymodem_receive.h"

#include <algorithm>

#include "core/terminal.h"
#include "screen/screen.h"
#include "serial/serial_port.h"
#include "transfer/block_receiver.h"
#include "transfer/download_place.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_result.h"

namespace corvane {

using namespace transfer;

namespace {

constexpr int kTimeoutLimit = 10;  // reached, not exceeded, ends it
constexpr int kBadBlockLimit = 10;
constexpr int kTimeoutWeight = 2;
constexpr std::size_t kNameColumns = 19;
constexpr long long kMaxDeclaredSize = 1LL << 50;

void ShowStartRows(Screen& s, Mode mode) {
  WriteAt(s, 1, status_row::Protocol,
          mode == Mode::Crc ? "Download Protocol: CRC Ymodem.  " : "Download Protocol: Cksum Ymodem.");
  WriteAt(s, 1, status_row::Block, "Block:       ");
  WriteAt(s, 1, status_row::Bytes, "Bytes Xfered:        ");
  WriteAt(s, 1, status_row::Errors, "Errors:      ");
}

std::string FitName(std::string_view name) {
  std::string out(name.substr(0, kNameColumns));
  out.resize(kNameColumns, ' ');
  return out;
}

}  // namespace

DeclaredSize ParseDeclaredSize(std::string_view field) {
  std::size_t end = field.find_first_of(std::string_view("\0 ", 2));
  if (end != std::string_view::npos) field = field.substr(0, end);
  if (field.empty()) return {};
  long long value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return {};
    value = value * 10 + (c - '0');
    if (value > kMaxDeclaredSize) return {};
  }
  return {true, value};
}

int ReceiveYmodem(Terminal& t, bool batch, TransferFile& file, TransferCounters& c,
                  const std::string& directory) {
  Screen& s = t.screen;
  BeginTransfer(t);
  c.startSecond = SecondOfDay(t);
  c.errors = 0;
  c.consecutive = 0;
  c.block = batch ? 0 : 1;

  DeclaredSize size;          // of the file being received
  long long remaining = 0;    // of the declared size, still to be written
  bool fileOpen = !batch;     // in batch mode a header opens each file
  bool needStart = true;      // negotiate the mode before the next block
  bool afterEot = false;      // batch: waiting for the header after an EOT
  bool eotPending = false;    // an EOT was answered with NAK
  bool phaseStarted = false;  // a good block arrived since the last start
  bool renamed = false;       // batch: a file arrived under a new name
  Mode mode = Mode::Crc;
  Block block;

  for (;;) {
    if (needStart) {
      Start start = NegotiateMode(t, /*watchEscape=*/true);
      if (start == Start::Silent) return result::InitTimeout;
      if (start == Start::Escape) return result::Cancelled;
      mode = start == Start::Crc ? Mode::Crc : Mode::Checksum;
      ShowStartRows(s, mode);
      needStart = false;
      phaseStarted = false;
    }
    ShowCounters(s, c.block, c);

    int discarded = 0;
    Header h = WaitForHeader(t, /*acceptStx=*/true, discarded);
    if (h == Header::Escape || h == Header::Cancelled) return result::Cancelled;

    if (h == Header::TimedOut) {
      ++c.errors;
      c.consecutive += kTimeoutWeight;
      if (c.consecutive >= kTimeoutLimit) return GiveUp(t, result::HeaderTimeout);
      // While a phase has not begun, ask again the way it was asked: a NAK
      // there would turn a CRC sender to checksum.
      SendOne(t, phaseStarted && !afterEot ? NAK : ModeRequest(mode));
      WriteEndOfFileText(s, afterEot ? "no EOT" : "no SOH");
      continue;
    }

    if (h == Header::Eot) {
      if (!fileOpen) {
        // Our answer to the last EOT was lost; say it again.
        FlushReceiveRing(t.serial);
        SendOne(t, ACK);
        if (batch) SendOne(t, WantCrc);
        WriteEndOfFileText(s, "EOT confirmed.");
        continue;
      }
      bool complete = size.known && remaining == 0;
      if (!complete && !(eotPending && discarded == 0)) {
        // Without a size to prove the file whole, the end must be said
        // twice: a lone EOT may be a damaged block's byte.
        AnswerNak(t);
        WriteEndOfFileText(s, "EOT");
        eotPending = true;
        continue;
      }
      eotPending = false;
      bool written = file.Close();
      fileOpen = false;
      if (!written) return GiveUp(t, result::WriteError);
      if (size.known && remaining > 0) return GiveUp(t, result::Incomplete);
      FlushReceiveRing(t.serial);
      SendOne(t, ACK);
      if (batch) SendOne(t, WantCrc);
      WriteEndOfFileText(s, "EOT");
      if (!batch) return result::Success;
      c.block = 0;
      afterEot = true;
      continue;
    }
    eotPending = false;

    std::size_t length = h == Header::Stx ? 1024 : 128;
    Body body = ReadBlockBody(t, length, mode, block);
    if (body == Body::Escape) return result::Cancelled;
    if (body == Body::Short) {
      ++c.errors;
      ++c.consecutive;
      if (c.consecutive >= kTimeoutLimit) return GiveUp(t, result::ShortBlocks);
      AnswerNak(t);
      WriteEndOfFileText(s, "No Chars");
      continue;
    }

    Verdict v = CheckBlock(block, c.block, mode);
    if (v == Verdict::Repeat) {
      SendOne(t, ACK);
      // A header sent again because our ACK was lost: the sender now waits
      // for the request that starts the data.
      if (batch && c.block == 1 && block.number == 0) SendOne(t, ModeRequest(mode));
      continue;
    }
    if (v != Verdict::Good) {
      ++c.errors;
      ++c.consecutive;
      if (c.consecutive > kBadBlockLimit) return GiveUp(t, result::NakedBlocks);
      AnswerNak(t);
      if (block.number == static_cast<std::uint8_t>(c.block & 0xFF))
        WriteEndOfFileText(s, "NAK crc");
      continue;
    }

    if (batch && c.block == 0) {
      // A header block.
      auto data = block.Data();
      // A header without a name ends the batch; senders may leave junk
      // after the name's NUL in that block.
      if (data[0] == 0) {
        SendOne(t, ACK);
        return renamed ? result::Renamed : result::BatchEnd;
      }
      std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
      std::size_t nul = text.find('\0');
      std::string_view rawName = text.substr(0, nul);
      std::optional<std::string> name = PlainReceivedName(rawName);
      if (!name) return GiveUp(t, result::InvalidName);
      // The file is created only now that the header has been checked.
      DownloadPlace place = OpenForDownload(DownloadRulesOf(t), directory + "/" + *name, file);
      if (place.how == Placed::Refused) {
        WriteEndOfFileText(s, RefusalText(place.why));
        return GiveUp(t, result::InvalidName);
      }
      fileOpen = true;
      SendOne(t, ACK);
      WriteAt(s, 1, status_row::File, "Dload File: " + FitName(ShownName(place.path)));
      if (place.how == Placed::Renamed) {
        renamed = true;
        WriteEndOfFileText(s, "New name: " + std::string(ShownName(place.path)));
      } else {
        WriteAt(s, 1, status_row::EndOfFile, "      ");
      }
      c.block = 1;
      c.consecutive = 0;
      size = nul == std::string_view::npos ? DeclaredSize{} : ParseDeclaredSize(text.substr(nul + 1));
      remaining = size.known ? size.bytes : 0;
      c.bytes = 0;
      afterEot = false;
      needStart = true;
      continue;
    }

    SendOne(t, ACK);
    std::size_t keep = length;
    if (size.known) keep = static_cast<std::size_t>(std::min<long long>(remaining, static_cast<long long>(length)));
    if (keep > 0 && !file.Write(block.Data().first(keep))) return GiveUp(t, result::WriteError);
    if (size.known) remaining -= static_cast<long long>(keep);
    ++c.block;
    c.consecutive = 0;
    c.bytes += length;
    phaseStarted = true;
  }
}

}  // namespace corvane
