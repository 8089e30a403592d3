/*
 * Byte is a small state machine that cuts received bytes into lines. It first finishes any escape
 * sequence, then handles CR, LF and backspace, then appends printable bytes to line_. Ended lines
 * go to feed_.OnLine; a line still arriving goes to OnPrompt at each "? " or ": ".
 */
#include "universe/game_text_lines.h"

#include "macros/game_lines.h"
#include "universe/universe_feed.h"

namespace corvane {

void GameTextLines::Byte(std::uint8_t c, std::int64_t nowMs) {
  if (escape_ == Escape::Start) {
    // After ESC, any byte but '[' is swallowed alone. After '[', bytes are skipped up to a final
    // byte from 0x40 to 0x7E, as the 'm' ending ESC [ 1 ; 3 2 m.
    escape_ = c == '[' ? Escape::Csi : Escape::None;
    return;
  }
  if (escape_ == Escape::Csi) {
    if (c >= 0x40 && c <= 0x7e) escape_ = Escape::None;
    return;
  }
  switch (c) {
    case 27:
      if (skipSequences_) escape_ = Escape::Start;
      return;
    case '\r':
    case '\n':
      // An overlong line is reported as an empty line, so the feed still sees where it ended. A CR
      // LF pair yields one line because the empty line after CR is not reported.
      if (!line_.empty() || overlong_) feed_.OnLine(overlong_ ? std::string_view() : std::string_view(line_), nowMs);
      line_.clear();
      overlong_ = false;
      return;
    case 8:
      if (!line_.empty()) line_.pop_back();
      return;
    default:
      break;
  }
  if (c < 0x20 || c == 0x7f) return;
  // A line past any the game prints is nobody's: it is dropped whole,
  // never held without bound.
  if (line_.size() >= kGameLineLimit) {
    // overlong_ stays set until the next CR or LF, so the rest of that line is discarded too.
    overlong_ = true;
    line_.clear();
  }
  if (overlong_) return;
  line_ += static_cast<char>(c);
  // Each "? " or ": " hands over the line so far, so one line can be offered as a prompt more than
  // once.
  if (c == ' ' && line_.size() >= 2 && (line_[line_.size() - 2] == '?' || line_[line_.size() - 2] == ':'))
    feed_.OnPrompt(line_, nowMs);
}

void GameTextLines::Bytes(std::string_view bytes, std::int64_t nowMs) {
  for (char c : bytes) Byte(static_cast<std::uint8_t>(c), nowMs);
}

void GameTextLines::Finish(std::int64_t nowMs) {
  // What remains is offered as a prompt whatever it ends in. An overlong line has an empty line_
  // and is not offered.
  if (!line_.empty()) feed_.OnPrompt(line_, nowMs);
  line_.clear();
  overlong_ = false;
  feed_.Flush();
}

}  // namespace corvane
