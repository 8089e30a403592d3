#pragma once
// The receiving side's pieces shared by XMODEM and YMODEM: the start
// (CRC asked three times, then checksum), the hunt for a block's first
// byte, reading and checking a block.

#include <array>
#include <cstdint>
#include <span>

namespace corvane {
struct Terminal;
}

namespace corvane::transfer {

enum class Mode { Crc, Checksum };

// Silence on the line before the receiver answers a damaged block, so
// that the rest of it is not taken for the next one (milliseconds).
constexpr int kQuietBeforeAnswerMs = 200;

// Answers NAK once the line has been quiet for kQuietBeforeAnswerMs.
void AnswerNak(Terminal& t);

// Ends a receive that gave up: the sender is told with four CAN; returns
// code.
int GiveUp(Terminal& t, int code);

enum class Start { Crc, Checksum, Silent, Escape };

// Empties the receive ring; sends "C" up to three times (waits of 4, then
// 3 seconds) and then NAK up to eight times (10 seconds each) until
// anything arrives, which stays in the ring. Silence: four CAN. ESC ends
// the start at once when watchEscape is set.
Start NegotiateMode(Terminal& t, bool watchEscape);

// The byte that asks a sender for its first block in this mode.
std::uint8_t ModeRequest(Mode m);

enum class Header { Soh, Stx, Eot, Cancelled, TimedOut, Escape };

// Waits for SOH, EOT (and STX when acceptStx) with waits of 20 seconds,
// each restarted by a discarded byte. Two CAN in a row: Cancelled.
// discarded tells how many bytes were thrown away before the result.
Header WaitForHeader(Terminal& t, bool acceptStx, int& discarded);

struct Block {
  std::uint8_t number = 0;
  std::uint8_t complement = 0;
  std::size_t length = 0;  // 128 or 1024
  std::array<std::uint8_t, 1024> data{};
  std::uint16_t check = 0;  // as received

  std::span<const std::uint8_t> Data() const { return {data.data(), length}; }
};

enum class Body { Complete, Short, Escape };

// Reads the block after its first byte: number, complement, data and the
// check, each byte with a wait of 10 seconds.
Body ReadBlockBody(Terminal& t, std::size_t length, Mode mode, Block& b);

enum class Verdict { Good, Repeat, BadNumber, BadCheck };

// Good: the expected number (mod 256), its complement and a right check.
// Repeat: not the expected number but the previous one, complement right.
Verdict CheckBlock(const Block& b, long expected, Mode mode);

}  // namespace corvane::transfer
