#include "transfer/zmodem_receive.h"

#include <array>
#include <optional>
#include <vector>

#include "core/terminal.h"
#include "transfer/download_place.h"
#include "screen/screen.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_result.h"
#include "transfer/zmodem_line.h"
#include "transfer/zmodem_reader.h"
#include "transfer/zmodem_resume.h"
#include "transfer/zmodem_status.h"

namespace corvane {

using namespace zmodem;

namespace {

constexpr unsigned kWait = 10;       // for a header or the rest of a subpacket
constexpr int kStartTries = 5;       // ZRINIT sent before the start gives up
constexpr int kMaxErrors = 10;       // in a row, before the receiver gives up
constexpr int kTimeoutWeight = 2;
constexpr int kCrcTries = 3;
constexpr std::uint8_t kCapabilities = CANFDX | CANOVIO | CANFC32;
constexpr std::size_t kMaxAttention = 32;
constexpr int kQuietAfterMs = 100;
constexpr int kShowEvery = 16;  // subpackets between updates of the counters
// Frames in a row that neither offer a file nor end the session (a sender
// that answers every reply with a command, a challenge or its opening):
// past this many the receiver gives up.
constexpr int kMaxIdleFrames = 20;

class Receiver {
 public:
  Receiver(Terminal& t, TransferCounters& c, std::string directory)
      : t_(t), s_(t.screen), c_(c), directory_(std::move(directory)), in_(t, kWait),
        reader_(in_), buffer_(kMaxSubpacket) {}

  int Run();

 private:
  // How a file ended for the session: Next and Skipped go on with the
  // next file (the sender learns of a skip from ZSKIP, of an end from
  // ZRINIT).
  enum class FileEnd { Next, Skipped, SessionOver, Failed };

  FileEnd ReceiveFile(const FileInfo& info, bool resumeAllowed);
  FileEnd ReceiveData(TransferFile& file, std::uint64_t position, std::optional<std::uint64_t> size);
  std::optional<std::uint32_t> AskSenderCrc(std::uint64_t length);
  // A failure on the way: counts the error; true when it was one too many.
  bool OneMoreError(Status st);
  int Fail(int code);
  void SendZrinit() { SendHexHeader(t_, FlagsHeader(Frame::ZRINIT, kCapabilities)); }
  void AskFrom(std::uint64_t position);
  void Progress(std::uint64_t position) { ShowZmodemCounters(s_, files_, position, c_.errors); }
  void Note(std::string_view text) { WriteEndOfFileText(s_, text); }
  void Worst(int code) {
    if (outcome_ == result::Success) outcome_ = code;
  }
  // The session's result: the worst of its files, else whether one of
  // them had to take a new name.
  int Outcome() const {
    return outcome_ == result::Success && renamed_ ? result::Renamed : outcome_;
  }
  std::span<std::uint8_t> Buffer() { return buffer_; }

  Terminal& t_;
  Screen& s_;
  TransferCounters& c_;
  std::string directory_;
  LineSource in_;
  FrameReader reader_;
  std::vector<std::uint8_t> buffer_;
  std::string attention_;
  int files_ = 0;
  int outcome_ = result::Success;
  int failure_ = result::Success;  // what ended the session, when it failed
  bool renamed_ = false;  // a file arrived under a new name
};

int Receiver::Fail(int code) {
  failure_ = code;
  return code;
}

bool Receiver::OneMoreError(Status st) {
  ++c_.errors;
  c_.consecutive += st == Status::TimedOut ? kTimeoutWeight : 1;
  return c_.consecutive > kMaxErrors;
}

void Receiver::AskFrom(std::uint64_t position) {
  if (!attention_.empty()) SendAttention(t_, attention_);
  SendHexHeader(t_, PositionHeader(Frame::ZRPOS, static_cast<std::uint32_t>(position)));
}

int Receiver::Run() {
  transfer::BeginTransfer(t_);
  c_.startSecond = transfer::SecondOfDay(t_);
  c_.errors = 0;
  c_.consecutive = 0;
  ShowZmodemProtocol(s_, ZmodemSide::Download, true);
  ShowZmodemFile(s_, ZmodemSide::Download, "", "");
  Progress(0);
  SendZrinit();
  bool started = false;  // the sender has answered
  int tries = 1;
  int idleFrames = 0;  // since the last file was offered
  for (;;) {
    Header h;
    Status st = reader_.ReadHeader(h);
    if (st == Status::Escape) {
      SendAbort(t_);
      return result::Cancelled;
    }
    if (st == Status::Cancelled) return result::Cancelled;
    if (st != Status::Ok) {
      if (transfer::LineDropped(t_)) return result::HeaderTimeout;
      if (!started && st == Status::TimedOut) {
        if (++tries > kStartTries) {
          SendAbort(t_);
          return result::InitTimeout;
        }
      } else if (OneMoreError(st)) {
        SendAbort(t_);
        return result::HeaderTimeout;
      }
      SendZrinit();
      continue;
    }
    started = true;
    if (h.type != Frame::ZFILE && h.type != Frame::ZFIN && ++idleFrames > kMaxIdleFrames) {
      SendAbort(t_);
      return result::NakedBlocks;
    }
    Subpacket sp;
    switch (h.type) {
      case Frame::ZRQINIT:
      case Frame::ZEOF:  // our ZRINIT after the last file was lost
        SendZrinit();
        break;
      case Frame::ZSINIT: {
        st = reader_.ReadSubpacket(Buffer(), sp);
        if (st != Status::Ok) {
          SendHexHeader(t_, PositionHeader(Frame::ZNAK, 0));
          break;
        }
        std::string_view text(reinterpret_cast<const char*>(buffer_.data()), sp.length);
        attention_ = std::string(text.substr(0, std::min(text.find('\0'), kMaxAttention)));
        SendHexHeader(t_, PositionHeader(Frame::ZACK, 1));
        break;
      }
      case Frame::ZFILE: {
        std::uint8_t conversion = h.F0();
        st = reader_.ReadSubpacket(Buffer(), sp);
        if (st == Status::Escape || st == Status::Cancelled) {
          if (st == Status::Escape) SendAbort(t_);
          return result::Cancelled;
        }
        if (st != Status::Ok) {
          if (OneMoreError(st)) {
            SendAbort(t_);
            return result::NakedBlocks;
          }
          SendHexHeader(t_, PositionHeader(Frame::ZNAK, 0));
          break;
        }
        idleFrames = 0;
        FileInfo info = ParseFileInfo(std::span<const std::uint8_t>(buffer_.data(), sp.length));
        FileEnd end = ReceiveFile(info, conversion == ZCRESUM);
        if (end == FileEnd::Failed) return failure_;
        c_.consecutive = 0;
        if (end == FileEnd::Skipped) break;
        if (end == FileEnd::SessionOver) {
          SendHexHeader(t_, PositionHeader(Frame::ZFIN, 0));
          transfer::PurgeLine(t_, kQuietAfterMs);
          return Outcome();
        }
        SendZrinit();
        break;
      }
      case Frame::ZFIN:
        SendHexHeader(t_, PositionHeader(Frame::ZFIN, 0));
        // The sender's "OO", and anything else, is not for the screen.
        transfer::PurgeLine(t_, kQuietAfterMs);
        return Outcome();
      case Frame::ZCOMMAND:
        // Commands from the other side are never run.
        if (reader_.ReadSubpacket(Buffer(), sp) == Status::Escape) {
          SendAbort(t_);
          return result::Cancelled;
        }
        SendHexHeader(t_, PositionHeader(Frame::ZCOMPL, 1));
        break;
      case Frame::ZCHALLENGE:
        SendHexHeader(t_, Header{Frame::ZACK, h.p});
        break;
      case Frame::ZFREECNT:
        SendHexHeader(t_, PositionHeader(Frame::ZACK, 0));
        break;
      case Frame::ZABORT:
      case Frame::ZFERR:
      case Frame::ZCAN:
        return result::Cancelled;
      default:
        break;  // data meant for a file we are not receiving
    }
  }
}

std::optional<std::uint32_t> Receiver::AskSenderCrc(std::uint64_t length) {
  for (int tries = 0; tries < kCrcTries; ++tries) {
    SendHexHeader(t_, PositionHeader(Frame::ZCRC, static_cast<std::uint32_t>(length)));
    Header h;
    Status st = reader_.ReadHeader(h);
    if (st == Status::Escape || st == Status::Cancelled) {
      failure_ = result::Cancelled;
      if (st == Status::Escape) SendAbort(t_);
      return std::nullopt;
    }
    if (st != Status::Ok) continue;
    if (h.type == Frame::ZCRC) return h.Position();
    if (h.type == Frame::ZFILE) {
      // Our question was lost and the file offered again.
      Subpacket sp;
      if (reader_.ReadSubpacket(Buffer(), sp) == Status::Escape) {
        failure_ = result::Cancelled;
        SendAbort(t_);
        return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

Receiver::FileEnd Receiver::ReceiveFile(const FileInfo& info, bool resumeAllowed) {
  ++files_;
  std::optional<std::string> name = PlainReceivedName(info.name);
  ShowZmodemFile(s_, ZmodemSide::Download, name ? *name : info.name, ZmodemSizeText(info.size));
  Progress(0);
  if (!name) {
    Note("Bad name: file refused.");
    Worst(result::InvalidName);
    SendHexHeader(t_, PositionHeader(Frame::ZSKIP, 0));
    return FileEnd::Skipped;
  }
  std::string path = directory_ + "/" + *name;
  if (IsProgramFileName(path)) {
    Note(RefusalText(Refusal::ProgramFile));
    Worst(result::InvalidName);
    SendHexHeader(t_, PositionHeader(Frame::ZSKIP, 0));
    return FileEnd::Skipped;
  }
  LocalFile local = ExamineLocalFile(path);
  std::uint64_t start = 0;
  switch (PlanFor(local, info.size, resumeAllowed)) {
    case Plan::Refuse:
      Note(RefusalText(Refusal::NotPlain));
      Worst(result::InvalidName);
      SendHexHeader(t_, PositionHeader(Frame::ZSKIP, 0));
      return FileEnd::Skipped;
    case Plan::CompareWhole:
    case Plan::CompareResume: {
      std::optional<std::uint32_t> theirs = AskSenderCrc(local.size);
      if (failure_ != result::Success) return FileEnd::Failed;
      bool same = theirs && theirs == LocalCrc32(path, local.size);
      if (same && local.size == info.size) {
        Note("Already here: skipped.");
        Progress(local.size);
        SendHexHeader(t_, PositionHeader(Frame::ZSKIP, 0));
        return FileEnd::Skipped;
      }
      if (same) start = local.size;
      break;
    }
    case Plan::Fresh:
      break;
  }
  TransferFile file;
  // A sender that offered to continue never has the file here emptied:
  // what differs from its file arrives under a new name.
  DownloadRules rules = DownloadRulesOf(t_);
  DownloadPlace place = start > 0 ? OpenToContinueDownload(rules, path, start, file)
                                  : OpenForDownload(rules, path, file, /*keepExisting=*/resumeAllowed);
  if (place.how == Placed::Refused) {
    Note(RefusalText(place.why));
    Worst(result::InvalidName);
    SendHexHeader(t_, PositionHeader(Frame::ZSKIP, 0));
    return FileEnd::Skipped;
  }
  if (place.how == Placed::Renamed) {
    renamed_ = true;
    ShowZmodemFile(s_, ZmodemSide::Download, ShownName(place.path), ZmodemSizeText(info.size));
    Note("Saved as " + std::string(ShownName(place.path)) + ".");
  }
  if (start > 0) Note("Resumed at " + std::to_string(start) + ".");
  return ReceiveData(file, start, info.size);
}

Receiver::FileEnd Receiver::ReceiveData(TransferFile& file, std::uint64_t position,
                                        std::optional<std::uint64_t> size) {
  // The session ends here: with the abort when this side gives up.
  auto ended = [&](int code) {
    Fail(code);
    return FileEnd::Failed;
  };
  auto give_up = [&](int code) {
    SendAbort(t_);
    return ended(code);
  };
  Progress(position);
  AskFrom(position);
  int sinceShown = 0;
  for (;;) {
    Header h;
    Status st = reader_.ReadHeader(h);
    if (st == Status::Escape) return give_up(result::Cancelled);
    if (st == Status::Cancelled) return ended(result::Cancelled);
    if (st != Status::Ok) {
      if (transfer::LineDropped(t_)) return ended(result::BlockTimeout);
      if (OneMoreError(st)) return give_up(result::BlockTimeout);
      Progress(position);
      AskFrom(position);
      continue;
    }
    switch (h.type) {
      case Frame::ZDATA: {
        if (h.Position() != static_cast<std::uint32_t>(position)) {
          // The sender is answering an older request; say where we are.
          if (OneMoreError(Status::BadFrame)) return give_up(result::NakedBlocks);
          AskFrom(position);
          break;
        }
        ShowZmodemProtocol(s_, ZmodemSide::Download, reader_.Format() == HeaderFormat::Bin32);
        for (bool more = true; more;) {
          Subpacket sp;
          st = reader_.ReadSubpacket(Buffer(), sp);
          if (st == Status::Escape) return give_up(result::Cancelled);
          if (st == Status::Cancelled) return ended(result::Cancelled);
          if (st != Status::Ok) {
            if (transfer::LineDropped(t_)) return ended(result::BlockTimeout);
            if (OneMoreError(st))
              return give_up(st == Status::TimedOut ? result::BlockTimeout : result::NakedBlocks);
            Progress(position);
            AskFrom(position);
            break;
          }
          if (sp.length > 0 &&
              !file.Write(std::span<const std::uint8_t>(buffer_.data(), sp.length)))
            return give_up(result::WriteError);
          position += sp.length;
          c_.bytes += sp.length;
          c_.consecutive = 0;
          // The window follows a stream at a glance, not at each subpacket.
          if (++sinceShown >= kShowEvery || sp.end != ZCRCG) {
            sinceShown = 0;
            Progress(position);
          }
          if (sp.end == ZCRCW || sp.end == ZCRCQ)
            SendHexHeader(t_, PositionHeader(Frame::ZACK, static_cast<std::uint32_t>(position)));
          more = sp.end == ZCRCG || sp.end == ZCRCQ;
        }
        break;
      }
      case Frame::ZEOF: {
        // An end that does not match is from before our last request.
        if (h.Position() != static_cast<std::uint32_t>(position)) break;
        if (!file.Close()) return give_up(result::WriteError);
        if (size && position < *size) {
          Note("File incomplete.");
          Worst(result::Incomplete);
        }
        return FileEnd::Next;
      }
      case Frame::ZFILE: {
        // Our ZRPOS was lost: the file is offered again.
        Subpacket sp;
        if (reader_.ReadSubpacket(Buffer(), sp) == Status::Escape) return give_up(result::Cancelled);
        if (OneMoreError(Status::BadFrame)) return give_up(result::NakedBlocks);
        AskFrom(position);
        break;
      }
      case Frame::ZFIN:
        // The sender ends before the file does.
        if (!file.Close()) return give_up(result::WriteError);
        Note("File incomplete.");
        Worst(result::Incomplete);
        return FileEnd::SessionOver;
      case Frame::ZABORT:
      case Frame::ZFERR:
      case Frame::ZCAN:
        return ended(result::Cancelled);
      default:
        // Nothing a sender says in the middle of a file: it must not keep
        // the file going for ever.
        if (OneMoreError(Status::BadFrame)) return give_up(result::NakedBlocks);
        break;
    }
  }
}

}  // namespace

int ReceiveZmodem(Terminal& t, TransferCounters& c, const std::string& directory) {
  Receiver receiver(t, c, directory);
  return receiver.Run();
}

}  // namespace corvane
