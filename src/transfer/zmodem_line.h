#pragma once
// ZMODEM on the terminal's line: the receive ring as a byte source with
// the transfers' timed waits (ESC and a dropped call end them), and the
// sending of headers, the abort and the attention string.

#include <cstdint>
#include <span>
#include <string_view>

#include "transfer/zmodem_frames.h"
#include "transfer/zmodem_reader.h"

namespace corvane {
struct Terminal;
}

namespace corvane::zmodem {

class LineSource : public ByteSource {
 public:
  // Each byte is waited for up to `seconds` (whole-second rule of the
  // transfer waits).
  LineSource(Terminal& t, unsigned seconds) : t_(t), seconds_(seconds) {}

  Got Next(std::uint8_t& b) override;
  std::span<const std::uint8_t> Waiting() override;
  void Take(std::size_t n) override;
  void SetWait(unsigned seconds) { seconds_ = seconds; }

 private:
  Terminal& t_;
  unsigned seconds_;
  // Bytes taken since the keyboard was last looked at: while data
  // streams in, no wait comes that would look.
  unsigned sinceKeys_ = 0;
};

void SendHexHeader(Terminal& t, const Header& h);
void SendBinaryHeader(Terminal& t, const Header& h, bool crc32, Escaper& escaper);
// Eight CAN and ten backspaces: the other side gives up at the fifth CAN,
// the backspaces wipe them from a screen that showed them. Then what still
// comes is read and dropped until the line falls quiet: a sender blocked
// on a full line gets to read the CANs, and its data does not reach the
// terminal's screen afterwards.
void SendAbort(Terminal& t);
// The receiver's attention string (ZSINIT): 0DDh is a break (none on this
// host), 0DEh a pause of a second.
void SendAttention(Terminal& t, std::string_view attention);

}  // namespace corvane::zmodem
