/*
 * Applies ZDLE escaping to outgoing bytes and undoes it for incoming ones. The constructor sorts
 * all 256 byte values once into Plain, Escaped or AfterAt. Append then escapes by that class,
 * remembering the last byte so that a CR is escaped only after "@". UnescapedByte maps the
 * character after a ZDLE back to its data byte.
 */
#include "transfer/zmodem_escape.h"

namespace corvane::zmodem {
namespace {

constexpr std::uint8_t kDle = 0x10, kXon = 0x11, kXoff = 0x13, kCr = 0x0D, kAt = '@';
constexpr std::uint8_t kParity = 0x80;

bool IsControl(std::uint8_t b) { return (b & 0x7F) < 0x20 || (b & 0x7F) == 0x7F; }

}  // namespace

Escaper::Escaper(EscapeRules rules) {
  kind_.fill(Plain);
  for (std::uint8_t b : {ZDLE, kDle, kXon, kXoff}) {
    kind_[b] = Escaped;
    kind_[b | kParity] = Escaped;
  }
  kind_[kCr] = AfterAt;
  kind_[kCr | kParity] = AfterAt;
  // CR is a control character, so this turns its AfterAt class into Escaped. Because 0xFF masks to
  // 7Fh, it is escaped here too.
  if (rules.controls)
    for (int b = 0; b < 256; ++b)
      if (IsControl(static_cast<std::uint8_t>(b))) kind_[b] = Escaped;
  if (rules.byte255) kind_[0xFF] = Escaped;
}

void Escaper::Append(std::vector<std::uint8_t>& out, std::uint8_t b) {
  Kind k = kind_[b];
  // Parity is ignored, so a CR after 0xC0 is escaped as well. last_ survives across calls, so a CR
  // at the start of a call depends on the byte before it.
  if (k == Plain || (k == AfterAt && (last_ & 0x7F) != kAt)) {
    out.push_back(b);
  } else {
    out.push_back(ZDLE);
    if (b == 0x7F)
      out.push_back(ZRUB0);
    else if (b == 0xFF)
      out.push_back(ZRUB1);
    else
      out.push_back(static_cast<std::uint8_t>(b ^ 0x40));
  }
  last_ = b;
}

void Escaper::Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    if (kind_[b] == Plain) {
      out.push_back(b);
      last_ = b;
    } else {
      Append(out, b);
    }
  }
}

bool UnescapedByte(std::uint8_t c, std::uint8_t& out) {
  if (c == ZRUB0) {
    out = 0x7F;
    return true;
  }
  if (c == ZRUB1) {
    out = 0xFF;
    return true;
  }
  // Only 40h-5Fh and C0h-DFh pass. For example, 51h gives 11h (XON), while lower-case letters
  // other than ZRUB0 and ZRUB1 are refused.
  if ((c & 0x60) != 0x40) return false;
  out = static_cast<std::uint8_t>(c ^ 0x40);
  return true;
}

}  // namespace corvane::zmodem
