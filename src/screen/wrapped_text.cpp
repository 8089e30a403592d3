#include "screen/wrapped_text.h"

#include <algorithm>

namespace corvane {

std::vector<std::string> WrapAtWords(std::string_view text, int width) {
  std::vector<std::string> rows;
  const std::size_t room = static_cast<std::size_t>(std::max(width, 1));
  while (!text.empty()) {
    if (text.size() <= room) {
      rows.emplace_back(text);
      break;
    }
    // The last blank that leaves the row within room; without one the
    // first word alone is longer than the row and has to be split.
    std::size_t cut = text.rfind(' ', room);
    std::size_t next = cut + 1;
    if (cut == std::string_view::npos || cut == 0) {
      cut = room;
      next = room;
    }
    std::string_view row = text.substr(0, cut);
    while (!row.empty() && row.back() == ' ') row.remove_suffix(1);
    rows.emplace_back(row);
    text.remove_prefix(next);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return rows;
}

std::string CutAtWord(std::string_view text, int width) {
  std::vector<std::string> rows = WrapAtWords(text, width);
  return rows.empty() ? std::string() : rows.front();
}

void WriteWrappedLine(Screen& s, std::string_view text) {
  if (CursorColumn(s) != 1) WriteLine(s, "");
  for (const std::string& row : WrapAtWords(text, WindowWidth(s) - 1)) WriteLine(s, row);
}

void WriteNotice(Screen& s, std::string_view text, int colour) {
  const std::uint8_t attribute = s.attribute;
  SetTextColour(s, colour);
  WriteWrappedLine(s, text);
  s.attribute = attribute;
}

}  // namespace corvane
