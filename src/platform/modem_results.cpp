#include "platform/modem_results.h"

#include <string_view>

namespace corvane {
namespace {

// A result line is short; a longer one is text and is not looked at.
constexpr std::size_t kLongestResult = 64;

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// "CONNECT", "CONNECT 9600", "CONNECT 14400/ARQ/V42BIS", "CONNECT/REL".
bool IsConnectLine(std::string_view line) {
  constexpr std::string_view kConnect = "CONNECT";
  if (line.substr(0, kConnect.size()) != kConnect) return false;
  return line.size() == kConnect.size() || line[kConnect.size()] == ' ' ||
         line[kConnect.size()] == '/';
}

}  // namespace

void ModemResults::Take(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // A line already too long or not plain text cannot be a result: the
    // rest of it up to its end is passed over in one scan for that end.
    if (overlong_) {
      while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') ++i;
      if (i == bytes.size()) return;
    }
    const std::uint8_t b = bytes[i++];
    if (b == '\r' || b == '\n') {
      EndLine();
    } else if (b >= ' ' && b < 0x7F) {
      if (line_.size() < kLongestResult)
        line_.push_back(static_cast<char>(b));
      else
        overlong_ = true;
    } else {
      // Control codes and 8-bit bytes are no part of a result line.
      overlong_ = true;
    }
  }
}

void ModemResults::EndLine() {
  const std::string_view line = Trimmed(line_);
  if (!overlong_) {
    if (IsConnectLine(line)) {
      carrier_ = true;
      saidNoCarrier_ = false;
    } else if (line == "NO CARRIER") {
      carrier_ = false;
      saidNoCarrier_ = true;
    }
  }
  line_.clear();
  overlong_ = false;
}

void ModemResults::Reset() {
  line_.clear();
  overlong_ = false;
  carrier_ = false;
  saidNoCarrier_ = false;
}

}  // namespace corvane
