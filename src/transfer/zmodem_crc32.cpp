/*
 * Computes the reflected CRC-32 that ZMODEM frames carry. MakeTables builds all lookup tables at
 * compile time: table 0 advances the register by one byte, and each later table extends the one
 * before it by one more zero byte. That lets the span overload fold eight bytes per step, while
 * leftover bytes and the single-byte overload use table 0 alone. Crc32Of starts the register at
 * kCrc32Start and complements the result.
 */
#include "transfer/zmodem_crc32.h"

#include <array>

namespace corvane::zmodem {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;  // 04C11DB7h reflected

// Eight tables, so that a long run takes eight bytes a step.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? (c >> 1) ^ kPolynomial : c >> 1;
    t[0][i] = c;
  }
  for (std::size_t k = 1; k < t.size(); ++k)
    for (std::uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
  return t;
}

constexpr Tables kTables = MakeTables();
static_assert(kTables[0][1] == 0x77073096u);

}  // namespace

std::uint32_t UpdateCrc32(std::uint32_t reg, std::uint8_t b) {
  return (reg >> 8) ^ kTables[0][(reg ^ b) & 0xFFu];
}

std::uint32_t UpdateCrc32(std::uint32_t reg, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  while (n >= 8) {
    // The first four bytes are XORed into the register low byte first, matching the reflected
    // register. Of these, p[0] has seven bytes after it in the step, so it indexes table 7. Bytes
    // p[4] to p[7] never meet the register and go straight to tables 3 to 0.
    std::uint32_t lo = reg ^ (static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                              static_cast<std::uint32_t>(p[2]) << 16 |
                              static_cast<std::uint32_t>(p[3]) << 24);
    reg = kTables[7][lo & 0xFFu] ^ kTables[6][(lo >> 8) & 0xFFu] ^ kTables[5][(lo >> 16) & 0xFFu] ^
          kTables[4][lo >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^
          kTables[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n-- > 0) reg = UpdateCrc32(reg, *p++);
  return reg;
}

std::uint32_t Crc32Of(std::span<const std::uint8_t> bytes) {
  return ~UpdateCrc32(kCrc32Start, bytes);
}

}  // namespace corvane::zmodem
