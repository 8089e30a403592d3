#pragma once
// ZMODEM frames as they go on the wire: the frame types, the 5-byte
// header (type and four position or flag bytes) in its three forms (hex
// with CRC-16, binary with CRC-16, binary with CRC-32), the data
// subpackets that follow some headers, and the file information a ZFILE
// frame carries.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/zmodem_escape.h"

namespace corvane::zmodem {

constexpr std::uint8_t ZPAD = '*';
constexpr std::uint8_t ZBIN = 'A';    // binary header, CRC-16
constexpr std::uint8_t ZHEX = 'B';    // hex header, CRC-16
constexpr std::uint8_t ZBIN32 = 'C';  // binary header, CRC-32
// What follows ZDLE at the end of a data subpacket.
constexpr std::uint8_t ZCRCE = 'h';  // the frame ends, a header follows
constexpr std::uint8_t ZCRCG = 'i';  // more subpackets follow, no answer
constexpr std::uint8_t ZCRCQ = 'j';  // more subpackets follow, answer ZACK
constexpr std::uint8_t ZCRCW = 'k';  // the frame ends, answer ZACK
constexpr std::uint8_t CAN = 0x18;
constexpr std::uint8_t XON = 0x11;
constexpr std::uint8_t XOFF = 0x13;

enum class Frame : std::uint8_t {
  ZRQINIT = 0, ZRINIT = 1, ZSINIT = 2, ZACK = 3, ZFILE = 4, ZSKIP = 5, ZNAK = 6,
  ZABORT = 7, ZFIN = 8, ZRPOS = 9, ZDATA = 10, ZEOF = 11, ZFERR = 12, ZCRC = 13,
  ZCHALLENGE = 14, ZCOMPL = 15, ZCAN = 16, ZFREECNT = 17, ZCOMMAND = 18, ZSTDERR = 19,
};
constexpr std::uint8_t kLastFrame = 19;

// ZRINIT flags (ZF0): what the receiver can do.
constexpr std::uint8_t CANFDX = 0x01;   // send and receive at once
constexpr std::uint8_t CANOVIO = 0x02;  // receive while writing the disk
constexpr std::uint8_t CANFC32 = 0x20;  // 32-bit frame check
constexpr std::uint8_t ESCCTL = 0x40;   // wants every control character escaped
// ZSINIT flags (ZF0).
constexpr std::uint8_t TESCCTL = 0x40;
// ZFILE conversion option (ZF0): the sender allows a partial file to be
// continued.
constexpr std::uint8_t ZCRESUM = 3;

// A data subpacket is never longer than this (lrzsz's 8K extension).
constexpr std::size_t kMaxSubpacket = 8192;

enum class HeaderFormat { Hex, Bin16, Bin32 };

struct Header {
  Frame type = Frame::ZRQINIT;
  // ZP0..ZP3: a position, least significant first; read as flags they
  // are ZF3, ZF2, ZF1, ZF0.
  std::array<std::uint8_t, 4> p{};

  std::uint32_t Position() const;
  std::uint8_t F0() const { return p[3]; }
  std::uint8_t F1() const { return p[2]; }
};

Header PositionHeader(Frame type, std::uint32_t position);
Header FlagsHeader(Frame type, std::uint8_t f0, std::uint8_t f1 = 0);

// The header on the wire, appended to out. A hex header ends with CR, LF
// and (but after ZACK and ZFIN) XON.
void AppendHexHeader(std::vector<std::uint8_t>& out, const Header& h);
void AppendBinaryHeader(std::vector<std::uint8_t>& out, const Header& h, bool crc32,
                        Escaper& escaper);
// A data subpacket: the escaped data, ZDLE and the frame end, and the
// escaped check of the data and the frame end.
void AppendSubpacket(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data,
                     std::uint8_t frameEnd, bool crc32, Escaper& escaper);

// What a ZFILE frame's subpacket says about the file: the name, NUL, then
// the length in decimal and the modification time in octal seconds, and
// more fields nobody here needs.
struct FileInfo {
  std::string name;  // as sent: may hold a directory part
  std::optional<std::uint64_t> size;
};
FileInfo ParseFileInfo(std::span<const std::uint8_t> subpacket);
std::vector<std::uint8_t> FileInfoBytes(std::string_view name, std::uint64_t size,
                                        long long modified, int filesLeft,
                                        std::uint64_t bytesLeft);

}  // namespace corvane::zmodem
