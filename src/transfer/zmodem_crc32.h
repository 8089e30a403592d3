#pragma once
// The 32-bit frame check of ZMODEM: the CRC-32 of ADCCP (polynomial
// 04C11DB7h, reflected, register started at all ones, complemented at the
// end), the same value the receiver asks for with ZCRC.

#include <cstdint>
#include <span>

namespace corvane::zmodem {

constexpr std::uint32_t kCrc32Start = 0xFFFFFFFFu;

// Runs bytes through the register; the check is the complement of the
// result.
std::uint32_t UpdateCrc32(std::uint32_t reg, std::span<const std::uint8_t> bytes);
std::uint32_t UpdateCrc32(std::uint32_t reg, std::uint8_t b);

// The finished check of a run of bytes.
std::uint32_t Crc32Of(std::span<const std::uint8_t> bytes);

}  // namespace corvane::zmodem
