#pragma once
// ZMODEM's ZDLE escaping: which bytes may not go on the line as they are,
// and how an escaped byte is written (ZDLE, then the byte with bit 6
// flipped; DEL and 255 as ZRUB0 and ZRUB1).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane::zmodem {

constexpr std::uint8_t ZDLE = 0x18;
constexpr std::uint8_t ZRUB0 = 'l';  // ZDLE ZRUB0 stands for 7Fh
constexpr std::uint8_t ZRUB1 = 'm';  // ZDLE ZRUB1 stands for FFh

struct EscapeRules {
  // Every control character (the receiver asked with ESCCTL).
  bool controls = false;
  // Byte 255, which a telnet hop in between may take for its IAC.
  bool byte255 = false;
};

// Always escaped: ZDLE, DLE, XON and XOFF with and without the parity bit,
// and a carriage return that follows "@" (a packet network's escape).
class Escaper {
 public:
  explicit Escaper(EscapeRules rules = {});

  void Append(std::vector<std::uint8_t>& out, std::uint8_t b);
  void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes);

 private:
  enum Kind : std::uint8_t { Plain, Escaped, AfterAt };
  std::array<Kind, 256> kind_{};
  std::uint8_t last_ = 0;
};

// The byte an escape stands for: ZDLE then `c`. Nothing for a character
// that cannot follow ZDLE as data.
bool UnescapedByte(std::uint8_t c, std::uint8_t& out);

}  // namespace corvane::zmodem
