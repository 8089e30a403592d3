#pragma once
// The XMODEM check values: CRC-16 (polynomial 1021h, start 0, no
// reflection, no final inversion) through a 256-entry table, and the
// 8-bit arithmetic checksum of the older receivers.

#include <cstdint>
#include <span>

namespace corvane {

// ((crc * 256) xor table[(crc / 256) xor b]) mod 65536.
std::uint16_t UpdateCrc16(std::uint16_t crc, std::uint8_t b);

std::uint16_t Crc16Of(std::span<const std::uint8_t> data);
std::uint8_t ChecksumOf(std::span<const std::uint8_t> data);

}  // namespace corvane
