/*
 * Scripted ZMODEM peers for tests, built on a parser that splits the terminal's output into
 * headers and subpackets. Each peer installs itself as the LoopLine's onWrite handler, feeds every
 * chunk to its WireParser and drains whole items into seen. It then answers each item at once by
 * queuing bytes back onto the line. The sender steps through files with file_, offered_ and
 * ended_. The receiver rebuilds each file from ZFILE and ZDATA subpackets, keyed by position_.
 */
#include "transfer/zmodem_peers.h"

#include <algorithm>

#include "transfer/zmodem_crc32.h"

namespace corvane::testing {

using namespace zmodem;

namespace {

// Bytes from a buffer; TimedOut at its end (an item not yet whole).
class BufferSource : public ByteSource {
 public:
  // Keeps a reference, so the buffer must stay alive and unchanged while the source is read.
  explicit BufferSource(const Bytes& b) : b_(b) {}
  Got Next(std::uint8_t& out) override {
    // Reporting TimedOut at the end lets FrameReader stop on an item that is not yet whole, and
    // Take then keeps the bytes for the next Feed.
    if (pos_ >= b_.size()) return Got::TimedOut;
    out = b_[pos_++];
    return Got::Byte;
  }
  std::size_t pos() const { return pos_; }

 private:
  const Bytes& b_;
  std::size_t pos_ = 0;
};

// The frame types whose header is followed by subpackets.
bool CarriesData(Frame f) {
  return f == Frame::ZFILE || f == Frame::ZSINIT || f == Frame::ZDATA || f == Frame::ZCOMMAND;
}

Bytes HexHeader(const Header& h) {
  Bytes out;
  AppendHexHeader(out, h);
  return out;
}

}  // namespace

void WireParser::Feed(std::string_view chunk) {
  pending_.insert(pending_.end(), chunk.begin(), chunk.end());
  raw.insert(raw.end(), chunk.begin(), chunk.end());
}

// Each call parses again from the start of pending_, and an incomplete item erases nothing, so it
// is read in full once more bytes arrive.
std::optional<WireItem> WireParser::Take() {
  if (pending_.empty()) return std::nullopt;
  BufferSource src(pending_);
  FrameReader reader(src);
  WireItem item;
  if (!inData_) {
    item.status = reader.ReadHeader(item.h);
    if (item.status == Status::TimedOut) return std::nullopt;
    item.format = reader.Format();
    // Remembered so the subpackets after this header are read with the same header format and
    // check width.
    format_ = item.format;
    inData_ = item.status == Status::Ok && CarriesData(item.h.type);
  } else {
    item.header = false;
    item.format = format_;
    reader.SetFormat(format_);
    Bytes buffer(kMaxSubpacket);
    Subpacket sp;
    item.status = reader.ReadSubpacket(buffer, sp);
    if (item.status == Status::TimedOut) return std::nullopt;
    item.data.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(sp.length));
    item.end = sp.end;
    // ZCRCG and ZCRCQ leave the frame open, while ZCRCE, ZCRCW or a failed read send the parser
    // back to headers.
    inData_ = item.status == Status::Ok && (item.end == ZCRCG || item.end == ZCRCQ);
  }
  // A reader holding a byte has read one past the item, and that byte stays in pending_. For
  // example, pos 20 while holding erases 19.
  std::size_t used = src.pos() - (reader.Holding() ? 1 : 0);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
  return item;
}

ZmodemPeerSender::ZmodemPeerSender(LoopLine& line) : line_(line) {
  // Replaces any earlier onWrite handler and captures this, so the peer must outlive the line's
  // writes.
  line_.onWrite = [this](std::string_view chunk) {
    parser_.Feed(chunk);
    while (auto item = parser_.Take()) {
      seen.push_back(*item);
      OnItem(*item);
    }
  };
}

void ZmodemPeerSender::Send(const Bytes& wire) {
  for (std::uint8_t b : wire) line_.Queue(b);
}

void ZmodemPeerSender::Open() {
  line_.Queue("rz\r");
  Send(HexHeader(PositionHeader(Frame::ZRQINIT, 0)));
}

void ZmodemPeerSender::Offer() {
  Bytes wire;
  if (file_ >= files.size()) {
    Send(HexHeader(PositionHeader(Frame::ZFIN, 0)));
    return;
  }
  const File& f = files[file_];
  AppendBinaryHeader(wire, FlagsHeader(Frame::ZFILE, f.allowResume ? ZCRESUM : 1), crc32, escaper_);
  std::uint64_t size = f.declaredSize ? *f.declaredSize : f.data.size();
  // The count of files left, including this one. With 3 files and the second offered, it is 2.
  Bytes info = FileInfoBytes(f.name, size, 0, static_cast<int>(files.size() - file_), size);
  // Cuts the info down to the name plus one byte after it.
  if (!f.sizeGiven) info.resize(f.name.size() + 1);
  AppendSubpacket(wire, info, ZCRCW, crc32, escaper_);
  Send(wire);
  offered_ = true;
}

void ZmodemPeerSender::Stream(std::uint32_t from) {
  const File& f = files[file_];
  Bytes wire;
  AppendBinaryHeader(wire, PositionHeader(Frame::ZDATA, from), crc32, escaper_);
  Send(wire);
  std::size_t end = f.endAt ? *f.endAt : f.data.size();
  if (finishAfter) end = std::min(end, *finishAfter);
  std::size_t pos = from;
  // The do-while always sends at least one subpacket, so an empty file goes out as one empty
  // ZCRCE. For example, end 2500 gives 1024 ZCRCG, 1024 ZCRCG and then 452 ZCRCE.
  do {
    std::size_t n = std::min<std::size_t>(1024, end - pos);
    wire.clear();
    AppendSubpacket(wire, std::span(f.data.data() + pos, n), pos + n >= end ? ZCRCE : ZCRCG, crc32,
                    escaper_);
    // The index counts subpackets across the whole session, starting at 0, not per file.
    if (tamper) tamper(subpackets_, wire);
    ++subpackets_;
    Send(wire);
    pos += n;
  } while (pos < end);
  wire.clear();
  // The file ends with ZFIN instead of ZEOF, and ended_ stays false.
  if (finishAfter) {
    AppendHexHeader(wire, PositionHeader(Frame::ZFIN, 0));
  } else {
    AppendBinaryHeader(wire, PositionHeader(Frame::ZEOF, static_cast<std::uint32_t>(end)), crc32, escaper_);
    ended_ = true;
  }
  Send(wire);
}

void ZmodemPeerSender::OnItem(const WireItem& item) {
  if (!item.header || item.status != Status::Ok) return;
  switch (item.h.type) {
    case Frame::ZRINIT:
      // A repeated ZRINIT while the file waits for its answer is ignored,
      // as a sender does.
      if (ended_) {
        // A ZRINIT after ZEOF accepts the file, so the sender moves on to the next one.
        ++file_;
        offered_ = ended_ = false;
      }
      if (!offered_) Offer();
      break;
    case Frame::ZRPOS:
      requests.push_back(item.h.Position());
      // A ZRPOS that arrives after the last file is recorded but not answered.
      if (file_ < files.size()) Stream(item.h.Position());
      break;
    case Frame::ZSKIP:
      ++skips;
      ++file_;
      offered_ = ended_ = false;
      // When no file is left, Offer sends ZFIN.
      Offer();
      break;
    case Frame::ZCRC: {
      ++crcRequests;
      const Bytes& d = files[file_].data;
      // The position is a byte count, clamped to the data size, and the CRC-32 of that prefix is
      // returned in the position field.
      std::size_t n = std::min<std::size_t>(item.h.Position(), d.size());
      Bytes wire;
      AppendBinaryHeader(wire, PositionHeader(Frame::ZCRC, Crc32Of(std::span(d.data(), n))), crc32,
                         escaper_);
      Send(wire);
      break;
    }
    case Frame::ZFIN:
      finished = true;
      line_.Queue("OO");
      break;
    default:
      break;
  }
}

ZmodemPeerReceiver::ZmodemPeerReceiver(LoopLine& line) : line_(line) {
  line_.onWrite = [this](std::string_view chunk) {
    parser_.Feed(chunk);
    while (auto item = parser_.Take()) {
      seen.push_back(*item);
      OnItem(*item);
    }
  };
}

void ZmodemPeerReceiver::Reply(const Header& h) {
  for (std::uint8_t b : HexHeader(h)) line_.Queue(b);
}

void ZmodemPeerReceiver::OnItem(const WireItem& item) {
  if (item.header) {
    if (item.status != Status::Ok) return;
    switch (item.h.type) {
      case Frame::ZRQINIT: {
        Header h = FlagsHeader(Frame::ZRINIT, flags);
        // The buffer size is sent low byte first. For example, 2048 becomes 0x00, 0x08.
        h.p[0] = static_cast<std::uint8_t>(bufferSize & 0xFF);
        h.p[1] = static_cast<std::uint8_t>(bufferSize >> 8);
        Reply(h);
        break;
      }
      case Frame::ZDATA:
        // Only a ZDATA at the position asked for ends the skipping that follows a rewind.
        if (item.h.Position() == position_) skipData_ = false;
        break;
      case Frame::ZCRC:
        crcAnswer = item.h.Position();
        Reply(PositionHeader(Frame::ZRPOS, position_));
        break;
      case Frame::ZEOF:
        // A ZEOF at any other position gets no reply.
        if (item.h.Position() != position_) break;
        files.push_back({name_, current_});
        Reply(FlagsHeader(Frame::ZRINIT, flags));
        break;
      case Frame::ZFIN:
        finished = true;
        Reply(PositionHeader(Frame::ZFIN, 0));
        break;
      default:
        break;
    }
    return;
  }
  // A subpacket.
  const WireItem* header = nullptr;
  // OnItem runs after the item is pushed onto seen, so this finds the latest header before this
  // subpacket.
  for (auto it = seen.rbegin(); it != seen.rend(); ++it)
    if (it->header) {
      header = &*it;
      break;
    }
  if (header == nullptr || item.status != Status::Ok) return;
  if (header->h.type == Frame::ZFILE) {
    // The name runs to the first zero byte in the data.
    name_ = std::string(reinterpret_cast<const char*>(item.data.data()));
    current_.clear();
    position_ = 0;
    // Resuming applies only to the first file.
    if (!resumeFrom.empty() && files.empty()) {
      current_ = resumeFrom;
      position_ = static_cast<std::uint32_t>(current_.size());
      Reply(PositionHeader(Frame::ZCRC, position_));
      return;
    }
    Reply(PositionHeader(Frame::ZRPOS, 0));
    return;
  }
  if (header->h.type != Frame::ZDATA || skipData_) return;
  // Drops anything past position_ that was kept before a rewind, so the resent data takes its
  // place.
  current_.resize(position_);
  current_.insert(current_.end(), item.data.begin(), item.data.end());
  position_ += static_cast<std::uint32_t>(item.data.size());
  // Rewinds only once. For example, with rewindAt 5000 and data arriving in 1024-byte pieces from
  // 0, position_ reaches 5120 and is set back to 5000. The rest of that frame is then skipped.
  if (rewindAt && !rewound_ && position_ > *rewindAt) {
    rewound_ = true;
    position_ = *rewindAt;
    skipData_ = true;
    parser_.Hunt();
    Reply(PositionHeader(Frame::ZRPOS, position_));
    return;
  }
  // These frame ends ask for an acknowledgement, which carries the position reached.
  if (item.end == ZCRCQ || item.end == ZCRCW) {
    ++acks;
    Reply(PositionHeader(Frame::ZACK, position_));
  }
}

}  // namespace corvane::testing
