#include "transfer/block_sender.h"

#include <algorithm>

#include "core/terminal.h"
#include "platform/clock.h"
#include "screen/screen.h"
#include "serial/serial_port.h"
#include "transfer/answer_timer.h"
#include "transfer/crc16.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_result.h"

namespace corvane::transfer {
namespace {

constexpr unsigned kAnswerWait = 20;
constexpr unsigned kEotWait = 10;
constexpr int kMaxEots = 4;
constexpr int kMaxRetries = 10;
constexpr int kSettleMs = 50;
// Early sends of one block, each after twice the wait of the one before;
// then only the regular wait is left.
constexpr int kMaxEarlyResends = 3;
// After a block went out more than once, the line must be quiet this long
// before the next block. A receiver that had already stored the block
// answers the copy with a second ACK and then empties its input (lrzsz
// does); taken for the next block's answer, that ACK would have the next
// block presumed stored while the receiver's purge threw it away, and the
// block after it would end the transfer out of turn. A busy receiver can
// take a good part of this before it answers the copy.
constexpr int kQuietAfterRepeatMs = 250;
// However the far end keeps talking, the wait after a repeat ends by then.
constexpr int kRepeatWaitLimitMs = 5000;

// After the answer to a block that went out `extra` more times, takes the
// answers those copies may still draw, until each has had one (nothing
// more can come) or the line has been quiet for kQuietAfterRepeatMs (a
// copy the receiver threw away draws none).
void TakeAnswersToCopies(Terminal& t, int extra, int quietMs) {
  Clock& clock = *t.host.clock;
  const std::int64_t start = clock.NowMs();
  std::int64_t quietSince = start;
  for (;;) {
    std::uint8_t b = 0;
    while (ReceiveByte(t.serial, b)) {
      quietSince = clock.NowMs();
      if ((b == ACK || b == NAK) && --extra <= 0) return;
    }
    const std::int64_t now = clock.NowMs();
    if (now - quietSince >= quietMs || now - start >= kRepeatWaitLimitMs || LineDropped(t) ||
        EscapePressed(t))
      return;
    WaitForInput(t, static_cast<int>(quietMs - (now - quietSince)));
  }
}

}  // namespace

ReceiverStart WaitForReceiver(Terminal& t, unsigned seconds) {
  Deadline d = StartDeadline(*t.host.clock, seconds);
  for (;;) {
    std::uint8_t b = 0;
    Got g = ReceiveBefore(t, d, b);
    if (g == Got::Escape) return ReceiverStart::Escape;
    if (g == Got::TimedOut) return ReceiverStart::TimedOut;
    if (b == WantCrc || b == NAK) {
      PurgeLine(t, kSettleMs);
      return b == WantCrc ? ReceiverStart::Crc : ReceiverStart::Checksum;
    }
  }
}

Answer WaitForAnswer(Terminal& t, unsigned seconds, bool requestMeansNak, EarlyResend* resend) {
  Clock& clock = *t.host.clock;
  Deadline d = StartDeadline(clock, seconds);
  std::int64_t sentAt = clock.NowMs();
  int lostAfter = resend != nullptr ? resend->timer.PresumedLostMs() : 0;
  std::int64_t resendAt = sentAt + lostAfter;
  bool lastWasCan = false;
  for (;;) {
    std::uint8_t b = 0;
    while (ReceiveByte(t.serial, b)) {
      if (b == ACK) {
        if (resend != nullptr && resend->sent == 0) resend->timer.Learn(clock.NowMs() - sentAt);
        return Answer::Ack;
      }
      if (b == NAK || (b == WantCrc && requestMeansNak)) return Answer::Nak;
      if (b == CAN && lastWasCan) return Answer::Cancelled;
      lastWasCan = b == CAN;
      // Noise that never pauses must not hold ESC or the deadline back.
      Got look = LookBetweenBytes(t, &d);
      if (look == Got::Escape) return Answer::Escape;
      if (look == Got::TimedOut) return Answer::TimedOut;
    }
    if (LineDropped(t)) return Answer::TimedOut;
    // Keys are always taken, so a waiting key cannot keep the wait awake.
    if (EscapePressed(t)) return Answer::Escape;
    if (DeadlinePassed(clock, d)) return Answer::TimedOut;
    int waitMs = MsToNextSecond(clock);
    if (lostAfter > 0 && resend->sent < kMaxEarlyResends) {
      std::int64_t now = clock.NowMs();
      if (now >= resendAt) {
        SendBytes(t, resend->packet);
        ++resend->sent;
        lostAfter *= 2;
        resendAt = now + lostAfter;
      }
      waitMs = static_cast<int>(std::clamp<std::int64_t>(resendAt - now, 1, waitMs));
    }
    WaitForInput(t, waitMs);
  }
}

std::vector<std::uint8_t> BuildBlock(std::uint8_t number, std::span<const std::uint8_t> data,
                                     Mode mode) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size() + 5);
  out.push_back(data.size() > 128 ? STX : SOH);
  out.push_back(number);
  out.push_back(static_cast<std::uint8_t>(255 - number));
  out.insert(out.end(), data.begin(), data.end());
  if (mode == Mode::Crc) {
    std::uint16_t crc = Crc16Of(data);
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  } else {
    out.push_back(ChecksumOf(data));
  }
  return out;
}

int SendBlocks(Terminal& t, TransferFile& file, Mode mode, std::size_t blockLength,
               TransferCounters& c, bool padOnlyBlock) {
  Screen& s = t.screen;
  std::vector<std::uint8_t> data(blockLength);
  std::vector<std::uint8_t> packet;
  bool lastBlock = false;

  enum class Next { Block, End, ReadError };
  // Reads the next block of the file.
  auto prepare = [&]() -> Next {
    std::size_t n = file.Read(data);
    if (file.ReadFailed()) return Next::ReadError;
    if (n == 0 && !padOnlyBlock) return Next::End;
    c.consecutive = 0;
    c.bytes += blockLength;
    if (n < blockLength) {
      std::fill(data.begin() + static_cast<std::ptrdiff_t>(n), data.end(), CtrlZ);
      lastBlock = true;
    }
    ++c.block;
    packet = BuildBlock(static_cast<std::uint8_t>(c.block & 0xFF), data, mode);
    return Next::Block;
  };
  // Answers that were late for an earlier block must not count for this one.
  auto send = [&] {
    DropStaleInput(t);
    SendBytes(t, packet);
  };

  Next next = prepare();
  if (next == Next::ReadError) {
    SendCancel(t);
    return result::ReadError;
  }
  bool firstUnanswered = true;
  AnswerTimer timer;
  if (next == Next::Block) send();
  while (next == Next::Block) {
    EarlyResend resend{packet, timer};
    Answer a = WaitForAnswer(t, kAnswerWait, firstUnanswered, &resend);
    c.errors += resend.sent;
    if (a == Answer::Escape || a == Answer::Cancelled) return result::Cancelled;
    if (a == Answer::TimedOut) {
      ++c.errors;
      ++c.consecutive;
      if (c.consecutive > kMaxRetries) {
        SendCancel(t);
        return result::HeaderTimeout;
      }
      a = Answer::Nak;
    }
    ShowCounters(s, c.block + 1, c);
    if (a == Answer::Nak) {
      ++c.errors;
      ++c.consecutive;
      if (c.consecutive > kMaxRetries) {
        SendCancel(t);
        return result::NakedBlocks;
      }
      // The receiver may empty its input right after its NAK.
      PurgeLine(t, timer.SettleMs());
      send();
      continue;
    }
    firstUnanswered = false;
    // A block sent twice may be answered twice: the second answer must
    // not be taken for the next block's.
    if (resend.sent > 0) TakeAnswersToCopies(t, resend.sent, std::max(timer.SettleMs(), kQuietAfterRepeatMs));
    if (lastBlock) break;
    // A receiver that empties its input right after its answer may have
    // been put aside by this very wake-up; it gets the processor first.
    t.host.clock->Yield();
    next = prepare();
    if (next == Next::ReadError) {
      SendCancel(t);
      return result::ReadError;
    }
    if (next == Next::Block) send();
  }

  // Only an acknowledged EOT ends the file well. Each EOT waits for the
  // line to fall quiet: a receiver empties its input right after its
  // answer to the last block (and after a NAK), and an EOT that came
  // before that would be lost with it.
  const int eotSpacingMs = std::max(kSettleMs, timer.SettleMs());
  for (int sent = 0; sent < kMaxEots; ++sent) {
    PurgeLine(t, eotSpacingMs);
    if (EscapePressed(t)) return result::Cancelled;
    SendOne(t, EOT);
    WriteEndOfFileText(s, "EOT");
    Deadline d = StartDeadline(*t.host.clock, kEotWait);
    for (;;) {
      std::uint8_t b = 0;
      Got g = ReceiveBefore(t, d, b);
      if (g == Got::Escape) return result::Cancelled;
      if (g != Got::Byte || b == NAK) break;
      if (b == ACK) {
        WriteEndOfFileText(s, "EOT confirmed.");
        return result::Success;
      }
      if (b == CAN) {
        WriteEndOfFileText(s, "EOT cancelled.");
        return result::Cancelled;
      }
    }
    // Every block was acknowledged and the receiver left instead of
    // answering the EOT: a receiver on a pseudo-terminal (lrzsz's rx
    // under a telnet server or a relay) empties its output as it exits,
    // its last ACK with it, when the far side had not read it at once.
    // Nothing more will come: the end is said as it is.
    if (LineDropped(t)) {
      WriteEndOfFileText(s, "EOT: receiver hung up.");
      return result::EndUnconfirmed;
    }
  }
  return result::HeaderTimeout;
}

}  // namespace corvane::transfer
