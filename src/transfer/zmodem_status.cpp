/*
 * Draws the ZMODEM lines of the transfer window. ShowZmodemFile writes the file name, the detail
 * row and the counter labels. ShowZmodemCounters then writes only the values, in the columns just
 * past those labels, so it relies on ShowZmodemFile having drawn them first.
 */
#include "transfer/zmodem_status.h"

#include <string>

#include "screen/screen.h"
#include "transfer/transfer_status.h"

namespace corvane {
namespace {

constexpr std::size_t kNameColumns = 20;
constexpr std::size_t kNumberColumns = 12;

// Left-aligned in 12 columns so that a shorter value covers the digits of a longer earlier one:
// "1000" followed by "999" leaves "999" and spaces. Longer numbers are not cut.
std::string Padded(std::uint64_t n) {
  std::string text = std::to_string(n);
  if (text.size() < kNumberColumns) text.resize(kNumberColumns, ' ');
  return text;
}

}  // namespace

void ShowZmodemFile(Screen& s, ZmodemSide side, std::string_view name, std::string_view detail) {
  std::string label = side == ZmodemSide::Download ? "Dload File: " : "Uload File: ";
  // The name is cut or padded to exactly 20 columns, so a shorter name wipes out the end of the
  // previous one.
  std::string shown(name.substr(0, kNameColumns));
  shown.resize(kNameColumns, ' ');
  WriteAt(s, 1, status_row::File, label + shown);
  // The detail varies in length, so its row is cleared before it is written.
  GoTo(s, 1, status_row::Rate);
  ClearToEndOfLine(s);
  WriteText(s, detail);
  WriteAt(s, 1, status_row::Block, "Files:");
  WriteAt(s, 1, status_row::Bytes, "Bytes Xfered:");
  WriteAt(s, 1, status_row::Errors, "Errors:");
  WriteEndOfFileText(s, "");
}

void ShowZmodemProtocol(Screen& s, ZmodemSide side, bool crc32) {
  std::string text = side == ZmodemSide::Download ? "Download" : "Upload";
  text += crc32 ? " Protocol: Zmodem CRC-32" : " Protocol: Zmodem CRC-16";
  GoTo(s, 1, status_row::Protocol);
  ClearToEndOfLine(s);
  WriteText(s, text);
}

void ShowZmodemCounters(Screen& s, int files, std::uint64_t bytes, int errors) {
  // Column 8 is one past "Files:", column 15 one past "Bytes Xfered:", and column 9 one past
  // "Errors:".
  WriteAt(s, 8, status_row::Block, Padded(static_cast<std::uint64_t>(files)));
  WriteAt(s, 15, status_row::Bytes, Padded(bytes));
  WriteAt(s, 9, status_row::Errors, Padded(static_cast<std::uint64_t>(errors)));
}

std::string ZmodemSizeText(std::optional<std::uint64_t> size) {
  if (!size) return "File size: not given";
  return "File size: " + std::to_string(*size);
}

}  // namespace corvane
