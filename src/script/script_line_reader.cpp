#include "script/script_line_reader.h"

namespace corvane {
namespace {
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kBackspace = 8;
}  // namespace

bool ScriptLineReader::Take(std::uint8_t c) {
  restarted = false;
  if (ended) {
    ended = false;
    text.clear();
  }
  if (escape == Escape::Start) {
    // ESC [ opens a control sequence; any other byte ends a short one.
    escape = c == '[' ? Escape::Sequence : Escape::None;
    return false;
  }
  if (escape == Escape::Sequence) {
    if (c >= 0x40 && c <= 0x7e) escape = Escape::None;
    return false;
  }
  if (c == kEsc) {
    escape = Escape::Start;
    return false;
  }
  if (c == '\n') {
    afterCr = false;
    changed = false;
    ended = true;
    return true;
  }
  if (c == '\r') {
    afterCr = true;
    return false;
  }
  if (afterCr) {
    // The cursor went back to the line's start: what follows is a new line.
    afterCr = false;
    restarted = !text.empty();
    text.clear();
    changed = true;
  }
  if (c == kBackspace) {
    if (!text.empty()) {
      text.pop_back();
      changed = true;
    }
    return false;
  }
  if (c < 32 || c == 127) return false;
  if (text.size() < kScriptLineMax) {
    text.push_back(static_cast<char>(c));
    changed = true;
  }
  return false;
}

}  // namespace corvane
