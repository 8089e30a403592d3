#include "transfer/zmodem_send.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/terminal.h"
#include "platform/clock.h"
#include "screen/screen.h"
#include "serial/serial_port.h"
#include "transfer/file_search.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_result.h"
#include "transfer/ymodem_send.h"
#include "transfer/zmodem_crc32.h"
#include "transfer/zmodem_line.h"
#include "transfer/zmodem_reader.h"
#include "transfer/zmodem_status.h"

namespace corvane {

using namespace zmodem;

namespace {

constexpr unsigned kAnswerWait = 10;
// While data streams, a header from the receiver comes whole at once.
constexpr unsigned kReverseWait = 1;
constexpr int kStartTries = 6;
constexpr int kMaxRetries = 10;
constexpr int kFinTries = 3;
constexpr std::size_t kLongSubpacket = 1024;
constexpr std::size_t kShortSubpacket = 256;
// The receiver is asked to acknowledge (ZCRCQ) every so often, and no
// more than a window of data goes out unacknowledged, so that a request
// to go back finds little in flight.
constexpr std::uint64_t kAckEvery = 32 * 1024;
constexpr std::uint64_t kWindow = 256 * 1024;
// Good data after which a subpacket shortened by errors grows again.
constexpr std::uint64_t kGrowAfter = 64 * 1024;
// Subpackets between looks at the keyboard and the line, and updates of
// the counters.
constexpr int kKeysEvery = 16;
constexpr std::size_t kReadAhead = 64 * 1024;
constexpr std::int64_t kRepeatAfterMs = 2000;
constexpr std::uint8_t kBinaryConversion = 1;  // ZCBIN
constexpr std::uint64_t kLargestFile = 0xFFFFFFFFu;

enum class Outcome { Sent, Skipped, Failed };

class Sender {
 public:
  Sender(Terminal& t, unsigned lineSpeed)
      : t_(t), s_(t.screen), lineSpeed_(lineSpeed), in_(t, kAnswerWait), reader_(in_),
        ahead_(kReadAhead) {}

  int Start();
  Outcome SendFile(const std::string& path, const std::string& name, int number, int filesLeft,
                   std::uint64_t bytesLeft);
  void Finish();
  int failure() const { return failure_; }

 private:
  enum class Reply { Header, None, Failed };

  Outcome Fail(int code, bool abort) {
    if (abort) SendAbort(t_);
    failure_ = code;
    return Outcome::Failed;
  }
  Reply Failed(int code, bool abort) {
    Fail(code, abort);
    return Reply::Failed;
  }
  // Waits for a header; Failed (failure_ set) on ESC or the receiver's
  // cancel; None on silence or a damaged header.
  Reply Await(Header& h, unsigned seconds);
  // A header that has come in while data streams, if any.
  Reply Poll(Header& h);
  // Counts an error; true when the retries are used up.
  bool Retry() {
    ++c_.errors;
    return ++retries_ > kMaxRetries;
  }
  void SendFileHeader(const std::vector<std::uint8_t>& info);
  Outcome Stream(TransferFile& file, std::uint64_t position, std::uint64_t size);
  std::uint32_t FileCrc(const std::string& path, std::uint32_t length);
  void Progress(std::uint64_t position) { ShowZmodemCounters(s_, files_, position, c_.errors); }

  Terminal& t_;
  Screen& s_;
  unsigned lineSpeed_;
  LineSource in_;
  FrameReader reader_;
  Escaper escaper_;
  std::vector<std::uint8_t> ahead_;  // the file read ahead, subpackets cut from it
  std::vector<std::uint8_t> out_;
  bool crc32_ = false;
  std::uint32_t receiverBuffer_ = 0;  // 0: it takes data nonstop
  bool receiverOverlaps_ = true;
  int retries_ = 0;
  int files_ = 0;
  int failure_ = result::Success;
  std::size_t subpacket_ = kLongSubpacket;
  TransferCounters c_;

 public:
  TransferCounters& counters() { return c_; }
};

Sender::Reply Sender::Await(Header& h, unsigned seconds) {
  in_.SetWait(seconds);
  Status st = reader_.ReadHeader(h);
  if (st == Status::Ok) return Reply::Header;
  if (st == Status::Escape) return Failed(result::Cancelled, true);
  if (st == Status::Cancelled) return Failed(result::Cancelled, false);
  if (transfer::LineDropped(t_)) return Failed(result::HeaderTimeout, false);
  return Reply::None;
}

Sender::Reply Sender::Poll(Header& h) {
  // Only what the line's pumps have brought in: looking at the device
  // after every subpacket would cost a system call each.
  if (t_.serial.receive.Empty()) return Reply::None;
  std::uint8_t b = 0;
  while (ReceiveByte(t_.serial, b)) {
    // Only a header or a cancel matters; the CR, LF and XON after the
    // receiver's hex headers are passed over.
    if ((b & 0x7F) != ZPAD && b != CAN) continue;
    reader_.PutBack(b);
    return Await(h, kReverseWait);
  }
  return Reply::None;
}

int Sender::Start() {
  transfer::BeginTransfer(t_);
  static constexpr std::string_view kStartCommand = "rz\r";
  transfer::SendBytes(t_, std::span(reinterpret_cast<const std::uint8_t*>(kStartCommand.data()),
                                    kStartCommand.size()));
  SendHexHeader(t_, PositionHeader(Frame::ZRQINIT, 0));
  for (int tries = 1;;) {
    Header h;
    Reply r = Await(h, kAnswerWait);
    if (r == Reply::Failed) return failure_;
    if (r == Reply::Header && h.type == Frame::ZRINIT) {
      std::uint8_t flags = h.F0();
      crc32_ = (flags & CANFC32) != 0;
      receiverOverlaps_ = (flags & CANOVIO) != 0 && (flags & CANFDX) != 0;
      receiverBuffer_ = static_cast<std::uint32_t>(h.p[0]) | static_cast<std::uint32_t>(h.p[1]) << 8;
      escaper_ = Escaper(EscapeRules{(flags & ESCCTL) != 0, t_.core.telnet});
      ShowZmodemProtocol(s_, ZmodemSide::Upload, crc32_);
      return result::Success;
    }
    if (r == Reply::Header && h.type == Frame::ZCHALLENGE) {
      SendHexHeader(t_, Header{Frame::ZACK, h.p});
      continue;
    }
    if (r == Reply::Header && h.type != Frame::ZNAK) continue;
    if (++tries > kStartTries) {
      SendAbort(t_);
      return failure_ = result::InitTimeout;
    }
    SendHexHeader(t_, PositionHeader(Frame::ZRQINIT, 0));
  }
}

void Sender::SendFileHeader(const std::vector<std::uint8_t>& info) {
  out_.clear();
  AppendBinaryHeader(out_, FlagsHeader(Frame::ZFILE, kBinaryConversion), crc32_, escaper_);
  AppendSubpacket(out_, info, ZCRCW, crc32_, escaper_);
  transfer::SendBytes(t_, out_);
}

std::uint32_t Sender::FileCrc(const std::string& path, std::uint32_t length) {
  TransferFile file;
  if (!file.OpenForReading(path)) return 0;
  std::uint64_t left = length == 0 ? file.Size() : length;
  std::vector<std::uint8_t> chunk(64 * 1024);
  std::uint32_t reg = kCrc32Start;
  while (left > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
    std::size_t got = file.Read(std::span(chunk.data(), want));
    reg = UpdateCrc32(reg, std::span<const std::uint8_t>(chunk.data(), got));
    if (got < want) break;
    left -= got;
  }
  return ~reg;
}

Outcome Sender::SendFile(const std::string& path, const std::string& name, int number,
                         int filesLeft, std::uint64_t bytesLeft) {
  TransferFile file;
  // A match that cannot be read now is passed over, as by the YMODEM batch.
  if (!file.OpenForReading(path)) return Outcome::Skipped;
  std::uint64_t size = file.Size();
  ++files_;
  c_ = TransferCounters{};
  retries_ = 0;
  ShowZmodemFile(s_, ZmodemSide::Upload, name,
                 UploadEstimate(size, lineSpeed_) + " [" + FileOrdinal(number) + "]");
  ShowZmodemProtocol(s_, ZmodemSide::Upload, crc32_);
  Progress(0);
  if (size > kLargestFile) {
    WriteEndOfFileText(s_, "Too large for ZMODEM: passed over.");
    return Outcome::Skipped;
  }
  struct stat st{};
  long long modified = ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_mtime) : 0;
  std::vector<std::uint8_t> info = FileInfoBytes(name, size, modified, filesLeft, bytesLeft);
  SendFileHeader(info);
  std::int64_t sentAt = t_.host.clock->NowMs();
  for (;;) {
    Header h;
    Reply r = Await(h, kAnswerWait);
    if (r == Reply::Failed) return Outcome::Failed;
    if (r == Reply::Header) {
      switch (h.type) {
        case Frame::ZRPOS:
          return Stream(file, h.Position(), size);
        case Frame::ZSKIP:
          WriteEndOfFileText(s_, "Skipped by the receiver.");
          return Outcome::Skipped;
        case Frame::ZCRC: {
          std::uint32_t crc = FileCrc(path, h.Position());
          SendBinaryHeader(t_, PositionHeader(Frame::ZCRC, crc), crc32_, escaper_);
          continue;
        }
        case Frame::ZABORT:
        case Frame::ZFERR:
        case Frame::ZCAN:
        case Frame::ZFIN:
          return Fail(result::Cancelled, false);
        case Frame::ZNAK:
          break;
        case Frame::ZRINIT:
          // Still waiting for a file: ours was lost, unless this is only
          // a repeat of the ZRINIT that started the session.
          if (t_.host.clock->NowMs() - sentAt < kRepeatAfterMs) continue;
          break;
        default:
          continue;
      }
    }
    if (Retry()) return Fail(result::HeaderTimeout, true);
    Progress(0);
    SendFileHeader(info);
    sentAt = t_.host.clock->NowMs();
  }
}

Outcome Sender::Stream(TransferFile& file, std::uint64_t position, std::uint64_t size) {
  c_.startSecond = transfer::SecondOfDay(t_);
  std::uint64_t acked = position;     // the receiver has everything before
  std::uint64_t lastAsked = position;  // where the last ZCRCQ or ZCRCW went
  std::uint64_t good = 0;             // bytes sent since the last error
  std::uint64_t lastRequest = position;  // of the receiver's last ZRPOS
  int sinceKeys = 0;
  bool restart = true;
  std::size_t aheadAt = 0, aheadEnd = 0;  // what of ahead_ is still to send
  for (;;) {
    if (restart) {
      restart = false;
      if (position > size || !file.Seek(position)) return Fail(result::ReadError, true);
      aheadAt = aheadEnd = 0;
      out_.clear();
      AppendBinaryHeader(out_, PositionHeader(Frame::ZDATA, static_cast<std::uint32_t>(position)),
                         crc32_, escaper_);
      transfer::SendBytes(t_, out_);
      acked = std::min(acked, position);
      lastAsked = position;
    }
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(subpacket_, size - position));
    if (aheadEnd - aheadAt < want) {
      std::copy(ahead_.begin() + static_cast<std::ptrdiff_t>(aheadAt),
                ahead_.begin() + static_cast<std::ptrdiff_t>(aheadEnd), ahead_.begin());
      aheadEnd -= aheadAt;
      aheadAt = 0;
      std::size_t room = static_cast<std::size_t>(
          std::min<std::uint64_t>(ahead_.size() - aheadEnd, size - position - aheadEnd));
      aheadEnd += file.Read(std::span(ahead_.data() + aheadEnd, room));
      if (file.ReadFailed() || aheadEnd < want) return Fail(result::ReadError, true);
    }
    std::span<const std::uint8_t> data(ahead_.data() + aheadAt, want);
    aheadAt += want;
    std::size_t got = want;
    bool atEnd = position + got >= size;
    std::uint64_t after = position + got;
    std::uint8_t end = ZCRCG;
    bool waitAck = false;
    if (atEnd) {
      end = ZCRCE;
    } else if (receiverBuffer_ != 0 ? after - lastAsked >= receiverBuffer_
                                    : !receiverOverlaps_ && after - lastAsked >= kAckEvery) {
      end = ZCRCW;
      waitAck = true;
    } else if (after - lastAsked >= kAckEvery) {
      end = ZCRCQ;
    }
    out_.clear();
    AppendSubpacket(out_, data, end, crc32_, escaper_);
    transfer::SendBytes(t_, out_);
    if (end != ZCRCG) lastAsked = after;
    position = after;
    c_.bytes += got;
    good += got;
    if (good >= kGrowAfter && subpacket_ < kLongSubpacket) {
      subpacket_ *= 2;
      good = 0;
    }
    if (++sinceKeys >= kKeysEvery || atEnd) {
      sinceKeys = 0;
      Progress(position);
      // A device that takes every run whole is not otherwise pumped while
      // the data streams: the receiver's answers come in (and a signal is
      // obeyed) here.
      PumpLine(t_.serial);
      if (transfer::LineDropped(t_)) return Fail(result::HeaderTimeout, false);
      if (transfer::EscapePressed(t_)) return Fail(result::Cancelled, true);
    }

    if (atEnd) SendBinaryHeader(t_, PositionHeader(Frame::ZEOF, static_cast<std::uint32_t>(size)), crc32_, escaper_);
    // ZCRCW ends the frame: more data needs a ZDATA header of its own.
    if (waitAck) restart = true;
    // What the receiver says: waited for at the end, at a ZCRCW and when
    // the window is full; otherwise only looked at.
    for (;;) {
      bool mustWait = atEnd || waitAck || position - acked > kWindow;
      Header h;
      Reply r = mustWait ? Await(h, kAnswerWait) : Poll(h);
      if (r == Reply::Failed) return Outcome::Failed;
      if (r == Reply::None) {
        if (!mustWait) break;
        // Silence: the end, the ZCRCW or the window's data did not arrive
        // whole, or the answer was lost.
        if (Retry()) return Fail(result::HeaderTimeout, true);
        if (atEnd) {
          SendBinaryHeader(t_, PositionHeader(Frame::ZEOF, static_cast<std::uint32_t>(size)), crc32_, escaper_);
          continue;
        }
        position = acked;
        restart = true;
        break;
      }
      switch (h.type) {
        case Frame::ZRPOS:
          if (h.Position() > size) return Fail(result::ReadError, true);
          // Errors in a row count towards giving up; one after progress
          // starts the count again.
          if (h.Position() > lastRequest) retries_ = 0;
          lastRequest = h.Position();
          if (Retry()) return Fail(result::NakedBlocks, true);
          subpacket_ = std::max(kShortSubpacket, subpacket_ / 2);
          good = 0;
          position = h.Position();
          acked = position;
          restart = true;
          break;
        case Frame::ZACK:
          if (h.Position() <= position) acked = std::max<std::uint64_t>(acked, h.Position());
          waitAck = waitAck && acked < position;
          retries_ = 0;
          continue;
        case Frame::ZRINIT:
          if (atEnd) {
            WriteEndOfFileText(s_, "EOF confirmed.");
            return Outcome::Sent;
          }
          continue;
        case Frame::ZSKIP:
          WriteEndOfFileText(s_, "Skipped by the receiver.");
          return Outcome::Skipped;
        case Frame::ZABORT:
        case Frame::ZFERR:
        case Frame::ZCAN:
        case Frame::ZFIN:
          return Fail(result::Cancelled, false);
        default:
          continue;
      }
      break;
    }
  }
}

void Sender::Finish() {
  for (int tries = 0; tries < kFinTries; ++tries) {
    SendHexHeader(t_, PositionHeader(Frame::ZFIN, 0));
    Header h;
    Reply r = Await(h, kAnswerWait);
    if (r == Reply::Failed) return;
    if (r == Reply::Header && h.type == Frame::ZFIN) {
      static constexpr std::uint8_t kOverAndOut[] = {'O', 'O'};
      transfer::SendBytes(t_, kOverAndOut);
      return;
    }
  }
}

}  // namespace

int SendZmodemBatch(Terminal& t, FileSearch& search, unsigned lineSpeed) {
  Sender sender(t, lineSpeed);
  FlushReceiveRing(t.serial);
  int code = sender.Start();
  if (code != result::Success) return code;
  std::uint64_t bytesLeft = 0;
  for (const std::string& name : search.names) {
    struct stat st{};
    if (::stat((search.directory + name).c_str(), &st) == 0) bytesLeft += static_cast<std::uint64_t>(st.st_size);
  }
  int number = 0;
  int filesLeft = static_cast<int>(search.names.size());
  while (std::optional<std::string> name = search.Next()) {
    ++number;
    std::string path = search.directory + *name;
    Outcome o = sender.SendFile(path, *name, number, filesLeft--, bytesLeft);
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) bytesLeft -= std::min(bytesLeft, static_cast<std::uint64_t>(st.st_size));
    TransferCounters& c = sender.counters();
    if (o == Outcome::Failed) {
      ShowResultMessage(t.screen, sender.failure(), TransferKind::YmodemSend);
      return sender.failure();
    }
    if (o == Outcome::Sent) ShowRate(t.screen, c.bytes, c.startSecond, transfer::SecondOfDay(t));
    ShowResultMessage(t.screen, result::Success, TransferKind::YmodemSend);
  }
  sender.Finish();
  return result::BatchComplete;
}

}  // namespace corvane
