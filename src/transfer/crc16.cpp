/*
 * Builds the CRC-16 table at compile time and folds bytes into a running CRC with one lookup each.
 * Crc16Of starts from 0, so an empty span gives 0. ChecksumOf gives the byte sum mod 256.
 */
#include "transfer/crc16.h"

#include <array>

namespace corvane {
namespace {

constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000u) ? ((crc << 1) ^ 0x1021u) : (crc << 1);
    table[i] = static_cast<std::uint16_t>(crc & 0xFFFFu);
  }
  return table;
}

constexpr auto kCrcTable = MakeCrcTable();
static_assert(kCrcTable[1] == 0x1021);

}  // namespace

std::uint16_t UpdateCrc16(std::uint16_t crc, std::uint8_t b) {
  // The CRC's top byte, xored with the new byte, picks the entry, and the cast drops the bits
  // shifted past 16. For crc 0 and b 1 the result is table[1], 0x1021.
  return static_cast<std::uint16_t>((crc << 8) ^ kCrcTable[(crc >> 8) ^ b]);
}

std::uint16_t Crc16Of(std::span<const std::uint8_t> data) {
  std::uint16_t crc = 0;
  for (std::uint8_t b : data) crc = UpdateCrc16(crc, b);
  return crc;
}

std::uint8_t ChecksumOf(std::span<const std::uint8_t> data) {
  unsigned sum = 0;
  for (std::uint8_t b : data) sum += b;
  return static_cast<std::uint8_t>(sum & 0xFFu);
}

}  // namespace corvane
