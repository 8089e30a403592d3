/*
 * Builds ZMODEM headers and data subpackets onto output vectors, and writes and reads the
 * file-information subpacket. A Header holds a type and four bytes: a little-endian position, or
 * flags counted from the last byte. Hex headers are spelled out in hex digits with a CRC-16 check
 * and never pass through an Escaper. Binary headers and subpackets send their bytes and check
 * through the caller's Escaper, whose memory of the last byte carries over between calls.
 */
#include "transfer/zmodem_frames.h"

#include <cstdio>

#include "transfer/crc16.h"
#include "transfer/ymodem_receive.h"
#include "transfer/zmodem_crc32.h"

namespace corvane::zmodem {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::uint8_t kCr = 0x0D;
// The line feed after a hex header goes with its parity bit set.
constexpr std::uint8_t kLfParity = 0x8A;

void AppendHex(std::vector<std::uint8_t>& out, std::uint8_t b) {
  out.push_back(static_cast<std::uint8_t>(kHexDigits[b >> 4]));
  out.push_back(static_cast<std::uint8_t>(kHexDigits[b & 0x0F]));
}

std::array<std::uint8_t, 5> HeaderBytes(const Header& h) {
  return {static_cast<std::uint8_t>(h.type), h.p[0], h.p[1], h.p[2], h.p[3]};
}

// CRC-16 high byte first, CRC-32 low byte first.
void AppendCheck(std::vector<std::uint8_t>& check, std::span<const std::uint8_t> bytes,
                 std::uint8_t extra, bool withExtra, bool crc32) {
  if (crc32) {
    std::uint32_t reg = UpdateCrc32(kCrc32Start, bytes);
    if (withExtra) reg = UpdateCrc32(reg, extra);
    std::uint32_t crc = ~reg;
    // Low byte first: a check of 12345678h goes out as 78, 56, 34, 12.
    for (int i = 0; i < 4; ++i) check.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return;
  }
  // The CRC-16 register starts at zero. 0xABCD goes out as AB, CD.
  std::uint16_t crc = 0;
  for (std::uint8_t b : bytes) crc = UpdateCrc16(crc, b);
  if (withExtra) crc = UpdateCrc16(crc, extra);
  check.push_back(static_cast<std::uint8_t>(crc >> 8));
  check.push_back(static_cast<std::uint8_t>(crc & 0xFF));
}

}  // namespace

// For example, p = {10h, 27h, 0, 0} gives 2710h, which is 10000.
std::uint32_t Header::Position() const {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

Header PositionHeader(Frame type, std::uint32_t position) {
  Header h;
  h.type = type;
  for (int i = 0; i < 4; ++i) h.p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(position >> (8 * i));
  return h;
}

// F0 sits in p[3] and F1 in p[2], the reverse of the order a position uses.
Header FlagsHeader(Frame type, std::uint8_t f0, std::uint8_t f1) {
  Header h;
  h.type = type;
  h.p[3] = f0;
  h.p[2] = f1;
  return h;
}

void AppendHexHeader(std::vector<std::uint8_t>& out, const Header& h) {
  out.insert(out.end(), {ZPAD, ZPAD, ZDLE, ZHEX});
  auto bytes = HeaderBytes(h);
  std::vector<std::uint8_t> check;
  // A hex header always carries CRC-16, whatever check the session's binary frames use. The check
  // covers the five raw bytes, not their hex spelling.
  AppendCheck(check, bytes, 0, false, false);
  for (std::uint8_t b : bytes) AppendHex(out, b);
  for (std::uint8_t b : check) AppendHex(out, b);
  out.push_back(kCr);
  out.push_back(kLfParity);
  // XON frees a sender held by a stray XOFF; not after ZACK (it would
  // upset flow control while data streams) nor after ZFIN (the session
  // is over).
  if (h.type != Frame::ZACK && h.type != Frame::ZFIN) out.push_back(XON);
}

void AppendBinaryHeader(std::vector<std::uint8_t>& out, const Header& h, bool crc32,
                        Escaper& escaper) {
  // One ZPAD here, against two for a hex header. ZBIN32 tells the receiver a four-byte check
  // follows.
  out.insert(out.end(), {ZPAD, ZDLE, crc32 ? ZBIN32 : ZBIN});
  auto bytes = HeaderBytes(h);
  std::vector<std::uint8_t> check;
  AppendCheck(check, bytes, 0, false, crc32);
  escaper.Append(out, bytes);
  escaper.Append(out, check);
}

void AppendSubpacket(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data,
                     std::uint8_t frameEnd, bool crc32, Escaper& escaper) {
  escaper.Append(out, data);
  // ZDLE and the frame-end byte go out unescaped, so the pair marks the end of the data. The
  // frame-end byte is still included in the check.
  out.push_back(ZDLE);
  out.push_back(frameEnd);
  std::vector<std::uint8_t> check;
  AppendCheck(check, data, frameEnd, true, crc32);
  escaper.Append(out, check);
}

FileInfo ParseFileInfo(std::span<const std::uint8_t> subpacket) {
  std::string_view text(reinterpret_cast<const char*>(subpacket.data()), subpacket.size());
  FileInfo info;
  // Without a NUL, the whole subpacket is taken as the name and no size is read.
  std::size_t nul = text.find('\0');
  info.name = std::string(text.substr(0, nul));
  if (nul == std::string_view::npos) return info;
  DeclaredSize size = ParseDeclaredSize(text.substr(nul + 1));
  // A size field that is absent or not a plain number leaves info.size unset.
  if (size.known) info.size = static_cast<std::uint64_t>(size.bytes);
  return info;
}

std::vector<std::uint8_t> FileInfoBytes(std::string_view name, std::uint64_t size,
                                        long long modified, int filesLeft,
                                        std::uint64_t bytesLeft) {
  char octal[32];
  // A negative time is sent as 0. For example, 8 is written as "10".
  std::snprintf(octal, sizeof octal, "%llo", modified < 0 ? 0ULL : static_cast<unsigned long long>(modified));
  // Length, time (octal), mode (0: none to set), serial, files and bytes
  // still to come, this one included.
  std::string fields = std::to_string(size) + " " + octal + " 0 0 " + std::to_string(filesLeft) +
                       " " + std::to_string(bytesLeft);
  // For example, "a.txt" with size 100, time 0, one file left and 100 bytes left becomes "a.txt",
  // NUL, "100 0 0 0 1 100", NUL.
  std::vector<std::uint8_t> out(name.begin(), name.end());
  out.push_back(0);
  out.insert(out.end(), fields.begin(), fields.end());
  out.push_back(0);
  return out;
}

}  // namespace corvane::zmodem
