/*
 * Scripted far ends for the XMODEM/YMODEM tests, run only by what the terminal writes. Each
 * constructor installs the line's onWrite hook. For PeerSender, each written byte drives the
 * OnByte state machine, which picks the next packet through SendCurrent and PacketFor and queues
 * it through Emit, where a test's tamper hook may alter or drop it. PeerReceiver buffers written
 * bytes, cuts them into whole packets, records each one and queues its answer. Data() rebuilds the
 * payload from what PeerReceiver recorded.
 */
#include "transfer/peers.h"

#include "transfer/crc16.h"

namespace corvane::testing {
namespace {
// Control bytes that start packets and answer them.
constexpr std::uint8_t SOH = 1, STX = 2, EOT = 4, ACK = 6, NAK = 21;
}

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Pattern(std::size_t n, unsigned seed) {
  Bytes out(n);
  // The seed is spread by a multiplication so that nearby seeds give different streams; the same n
  // and seed always give the same bytes.
  unsigned x = seed * 2654435761u + 12345u;
  for (auto& b : out) {
    x = x * 1103515245u + 12345u;
    // Each byte is bits 16 to 23 of the running state.
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return out;
}

Bytes WireBlock(std::uint8_t number, const Bytes& data, bool crc) {
  Bytes out;
  // Any block longer than 128 bytes goes out with STX.
  out.push_back(data.size() > 128 ? STX : SOH);
  out.push_back(number);
  // The complement lets the far end check the number: block 3 is followed by 252.
  out.push_back(static_cast<std::uint8_t>(255 - number));
  out.insert(out.end(), data.begin(), data.end());
  if (crc) {
    std::uint16_t c = Crc16Of(data);
    // The CRC goes out high byte first.
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
  } else {
    out.push_back(ChecksumOf(data));
  }
  return out;
}

PeerSender::PeerSender(LoopLine& line, VirtualClock& clock) : line_(line), clock_(clock) {
  // Assigning onWrite replaces any hook set before, so on a shared line the peer constructed last
  // hears the terminal.
  line_.onWrite = [this](std::string_view chunk) {
    for (char c : chunk) OnByte(static_cast<std::uint8_t>(c));
  };
}

long PeerSender::BlockCount(std::size_t f) const {
  std::size_t n = files[f].data.size();
  // Rounds up: 2000 bytes in 1024-byte blocks is 2 blocks; an empty file has 0, so its first data
  // request is answered with EOT.
  return static_cast<long>((n + blockLength - 1) / blockLength);
}

Bytes PeerSender::PacketFor(std::size_t f, long blockIndex) const {
  // Past the last file comes the empty block 0 that ends a batch.
  if (f >= files.size()) return WireBlock(0, Bytes(128, 0), crc);  // end of batch
  if (blockIndex == 0) {
    Bytes header(128, 0);
    const std::string& h = files[f].headerText;
    // The header text lands in a zeroed 128-byte block, so the rest is NUL.
    std::copy(h.begin(), h.end(), header.begin());
    return WireBlock(0, header, crc);
  }
  const Bytes& d = files[f].data;
  // Data block k covers bytes from (k-1)*blockLength; with 2000 bytes and 1024-byte blocks, block
  // 2 holds 976 bytes plus 48 bytes of 26.
  std::size_t from = static_cast<std::size_t>(blockIndex - 1) * blockLength;
  Bytes chunk(d.begin() + static_cast<std::ptrdiff_t>(from),
              d.begin() + static_cast<std::ptrdiff_t>(std::min(d.size(), from + blockLength)));
  chunk.resize(blockLength, 26);
  // The wire number wraps: block 256 goes out as 0.
  return WireBlock(static_cast<std::uint8_t>(blockIndex & 0xFF), chunk, crc);
}

void PeerSender::Emit(const Bytes& packet) {
  Bytes p = packet;
  // sendIndex_ counts every attempt, resends and EOTs included; returning false drops the packet,
  // so the terminal hears nothing and must time out.
  if (tamper && !tamper(sendIndex_++, p)) return;
  for (std::uint8_t b : p) line_.Queue(b);
}

void PeerSender::SendCurrent() {
  // Once block_ passes the file's last block, the file ends with EOT.
  if (file_ < files.size() && block_ > BlockCount(file_)) {
    ++eotsSent;
    Emit(Bytes{EOT});
    state_ = State::WaitEotAck;
    return;
  }
  ++blocksSent;
  Emit(PacketFor(file_, block_));
  state_ = State::WaitAck;
}

void PeerSender::OnByte(std::uint8_t b) {
  received.push_back(static_cast<char>(b));
  bool request = b == 'C' || b == NAK;
  // Requests are timed in every state, so tests can measure the terminal's retry spacing.
  if (request) requestTimes.push_back(clock_.nowMs);
  switch (state_) {
    case State::WaitStart:
    case State::WaitNextStart:
      if (!request || (b == 'C' && ignoreCrcRequest)) return;
      // The request byte decides the check mode; ignoreCrcRequest leaves only NAK, hence
      // checksums.
      crc = b == 'C';
      // Without a batch there is no header, so sending starts at block 1.
      if (!batch && block_ == 0) block_ = 1;
      SendCurrent();
      return;
    case State::WaitAck:
      if (b == NAK) {
        // block_ is unchanged, so NAK resends the same packet.
        SendCurrent();
      } else if (b == ACK && acksToLose > 0) {
        // A lost ACK leaves the sender waiting; only a later NAK moves it on.
        --acksToLose;
      } else if (b == ACK) {
        if (batch && file_ >= files.size()) {
          state_ = State::Done;
          finished = true;
          return;
        }
        // In a batch the receiver answers the header with ACK and then asks again with "C" or NAK,
        // so the first data block waits for that request.
        ++block_;
        // After a header the receiver asks again for the data.
        if (batch && block_ == 1) {
          state_ = State::WaitNextStart;
          return;
        }
        SendCurrent();
      }
      return;
    case State::WaitEotAck:
      if (b == NAK) {
        ++eotsSent;
        Emit(Bytes{EOT});
      } else if (b == ACK) {
        if (!batch) {
          state_ = State::Done;
          finished = true;
          return;
        }
        // The next file starts again with its header, block 0.
        ++file_;
        block_ = 0;
        state_ = State::WaitNextStart;
      }
      return;
    case State::Done:
      return;
  }
}

PeerReceiver::PeerReceiver(LoopLine& line) : line_(line) {
  line_.onWrite = [this](std::string_view chunk) { OnBytes(chunk); };
}

void PeerReceiver::OnBytes(std::string_view chunk) {
  // Bytes gather until a whole packet is there; the loop then takes as many packets as are
  // buffered.
  pending_.insert(pending_.end(), chunk.begin(), chunk.end());
  for (;;) {
    // Drop what cannot start a packet.
    while (!pending_.empty() && pending_[0] != SOH && pending_[0] != STX && pending_[0] != EOT)
      pending_.erase(pending_.begin());
    if (pending_.empty()) return;
    Packet p;
    p.first = pending_[0];
    std::size_t whole = 1;
    if (p.first != EOT) {
      std::size_t length = p.first == STX ? 1024 : 128;
      // With CRC an STX packet is 3 + 1024 + 2 = 1029 bytes; with checksums an SOH packet is 3 +
      // 128 + 1 = 132.
      whole = 3 + length + (crc ? 2 : 1);
      if (pending_.size() < whole) return;
      p.number = pending_[1];
      p.data.assign(pending_.begin() + 3, pending_.begin() + 3 + static_cast<std::ptrdiff_t>(length));
      if (crc) {
        std::uint16_t got = static_cast<std::uint16_t>((pending_[3 + length] << 8) | pending_[4 + length]);
        // A packet is right only if both its check value and its number's complement match.
        p.checkRight = got == Crc16Of(p.data) && pending_[2] == 255 - p.number;
      } else {
        p.checkRight = pending_[3 + length] == ChecksumOf(p.data) && pending_[2] == 255 - p.number;
      }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(whole));
    int index = static_cast<int>(packets.size());
    packets.push_back(p);
    std::optional<Bytes> reply = answer ? answer(index, p) : std::nullopt;
    // Every packet, bad ones too, gets an answer; ACK unless answer gives one.
    if (!reply) reply = Bytes{ACK};
    for (std::uint8_t b : *reply) line_.Queue(b);
  }
}

Bytes PeerReceiver::Data() const {
  Bytes out;
  int last = 0;
  for (const Packet& p : packets) {
    // EOT, bad packets and block 0 (headers and the batch end) carry no file data.
    if (p.first == EOT || !p.checkRight || p.number == 0) continue;
    // A packet with the same number as the last one kept is taken as a resend.
    if (p.number == static_cast<std::uint8_t>(last)) continue;
    out.insert(out.end(), p.data.begin(), p.data.end());
    last = p.number;
  }
  return out;
}

}  // namespace corvane::testing
