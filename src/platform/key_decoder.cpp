#include "platform/key_decoder.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxSequenceLength = 32;
// xterm's first parameter of a character with modifiers (ESC [ 27 ; m ; c ~).
constexpr int kModifyOtherKeys = 27;

// Alt with a key of the main block; -1 where the PC had no code.
int AltScan(std::uint8_t ch) { return ch < 0x80 ? scan::AltOf(static_cast<char>(ch)) : -1; }

// The modifiers of xterm's "1 + bits" parameter.
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

Modifiers ModifiersOf(int parameter) {
  int bits = parameter > 1 ? parameter - 1 : 0;
  // Meta (8) counts as Alt: a PC keyboard had only the one.
  return Modifiers{(bits & 1) != 0, (bits & 2) != 0 || (bits & 8) != 0,
                   (bits & 4) != 0};
}

// F1..F12 with modifiers.
int FunctionScan(int n, Modifiers m) {
  using FM = scan::FunctionModifier;
  return scan::FunctionKey(n, m.alt ? FM::Alt : m.ctrl ? FM::Ctrl : m.shift ? FM::Shift : FM::None);
}

enum class CursorKey { kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kInsert, kDelete };

// Shift leaves the cursor keys as they are, as on the PC.
int CursorScan(CursorKey key, Modifiers m) {
  using namespace scan;
  static constexpr std::array<int, 10> kPlain = {Home, Up, PgUp, Left, Right, End, Down, PgDn, Insert, Delete};
  static constexpr std::array<int, 10> kCtrl = {CtrlHome, CtrlUp,  CtrlPgUp, CtrlLeft,   CtrlRight,
                                                CtrlEnd,  CtrlDown, CtrlPgDn, CtrlInsert, CtrlDelete};
  static constexpr std::array<int, 10> kAlt = {AltHome, AltUp,  AltPgUp, AltLeft,   AltRight,
                                               AltEnd,  AltDown, AltPgDn, AltInsert, AltDelete};
  auto i = static_cast<std::size_t>(key);
  return m.alt ? kAlt[i] : m.ctrl ? kCtrl[i] : kPlain[i];
}

// The parameters of a sequence: numbers separated by ';' (sub-parameters
// after ':' are ignored; a missing number is 0).
struct Parameters {
  std::array<int, 4> values{};
  std::size_t count = 0;
  int operator[](std::size_t i) const { return i < count ? values[i] : 0; }
};

Parameters ParseParameters(std::string_view text) {
  Parameters p;
  if (text.empty()) return p;
  p.count = 1;
  bool inSub = false;
  for (char c : text) {
    if (c == ';') {
      if (p.count == p.values.size()) break;
      ++p.count;
      inSub = false;
    } else if (c == ':') {
      inSub = true;
    } else if (c >= '0' && c <= '9' && !inSub) {
      int& v = p.values[p.count - 1];
      v = std::min(v * 10 + (c - '0'), 100000);
    }
  }
  return p;
}

// The modifier parameter of a sequence ending in a letter: ESC [ 1 ; 5 A,
// or ESC O 5 A from older terminals.
Modifiers LetterModifiers(const Parameters& p) {
  if (p.count >= 2) return ModifiersOf(p[1]);
  if (p.count == 1) return ModifiersOf(p[0]);
  return {};
}

}  // namespace

void KeyDecoder::Feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
  for (std::uint8_t b : bytes) {
    lastByteMs_ = nowMs;
    Byte(b);
  }
}

void KeyDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  Feed(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size()),
       nowMs);
}

void KeyDecoder::Flush(std::int64_t nowMs) {
  if (!Pending() || nowMs - lastByteMs_ < kEscapeTimeoutMs) return;
  State was = state_;
  state_ = State::kGround;
  if (was == State::kEscape) {
    Plain(key::Esc);
  } else if (was == State::kSs3 && params_.empty()) {
    Extended(scan::AltO);
  } else if (was == State::kCsi && params_.empty()) {
    Extended(scan::AltLeftBracket);
  }
  // Anything longer was the start of a sequence whose end never came; an
  // unfinished UTF-8 character is no character either.
}

int KeyDecoder::MsUntilFlush(std::int64_t nowMs) const {
  if (!Pending()) return -1;
  std::int64_t left = lastByteMs_ + kEscapeTimeoutMs - nowMs;
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, kEscapeTimeoutMs));
}

int KeyDecoder::PopCode() {
  int code = codes_.front();
  codes_.pop_front();
  return code;
}

void KeyDecoder::Byte(std::uint8_t b) {
  switch (state_) {
    case State::kGround: Ground(b); break;
    case State::kUtf8: Utf8(b); break;
    case State::kEscape: Escape(b); break;
    case State::kCsi:
    case State::kSs3: Sequence(b); break;
    case State::kLinuxFunction: LinuxFunction(b); break;
  }
}

void KeyDecoder::Ground(std::uint8_t b) {
  if (b < 0x80) {
    utf8Dropped_ = false;
    if (b == key::Esc) {
      state_ = State::kEscape;
    } else if (b == key::Extended) {
      // A lone 0 would read as the start of an extended key.
      Extended(scan::CtrlAt);
    } else if (b == '\n') {
      Plain(key::Enter);
    } else if (b == key::Delete) {
      Plain(key::Backspace);
    } else {
      Plain(b);
    }
    return;
  }
  // The first byte of a UTF-8 character; stray continuation bytes and
  // bytes that never start one are dropped.
  if (b >= 0xC2 && b <= 0xDF) {
    utf8Value_ = b & 0x1F;
    utf8Remaining_ = 1;
    utf8Minimum_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8Value_ = b & 0x0F;
    utf8Remaining_ = 2;
    utf8Minimum_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8Value_ = b & 0x07;
    utf8Remaining_ = 3;
    utf8Minimum_ = 0x10000;
  } else {
    utf8Dropped_ = false;
    return;
  }
  state_ = State::kUtf8;
}

void KeyDecoder::Utf8(std::uint8_t b) {
  if ((b & 0xC0) != 0x80) {
    // Cut short: the partial character is dropped, the byte stands alone.
    state_ = State::kGround;
    utf8Dropped_ = false;
    Ground(b);
    return;
  }
  utf8Value_ = (utf8Value_ << 6) | (b & 0x3F);
  if (--utf8Remaining_ > 0) return;
  state_ = State::kGround;
  bool dropped = utf8Dropped_;
  utf8Dropped_ = false;
  char32_t ch = utf8Value_;
  if (dropped || ch < utf8Minimum_ || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return;
  // Only printable CP437 characters: a pasted bullet must not become a
  // bell, nor a house sign a Backspace.
  int code = UnicodeToCp437(ch);
  if (code >= 128) Plain(code);
}

void KeyDecoder::Escape(std::uint8_t b) {
  state_ = State::kGround;
  if (b == '[') {
    StartSequence(State::kCsi);
  } else if (b == 'O') {
    StartSequence(State::kSs3);
  } else if (b == key::Esc) {
    // ESC ESC: the first was the ESC key; the second waits for its own fate.
    Plain(key::Esc);
    state_ = State::kEscape;
  } else if (b == key::Delete || b == key::Backspace) {
    Extended(scan::AltBackspace);
  } else if (b == '\r' || b == '\n') {
    Extended(scan::AltEnter);
  } else if (b == '\t') {
    Extended(scan::AltTab);
  } else if (b >= 0x20 && b < 0x7F) {
    // Alt with a key of the main block; one the PC had no code for is
    // dropped rather than typed.
    int scan = AltScan(b);
    if (scan >= 0) Extended(scan);
  } else if (b >= 0x80) {
    // Alt with a non-ASCII character: no PC key; its bytes are eaten.
    utf8Dropped_ = true;
    Ground(b);
  } else if (b != 0) {
    // ESC, then a control key before the time-out: two keys.
    Plain(key::Esc);
    Ground(b);
  }
}

void KeyDecoder::StartSequence(State s) {
  state_ = s;
  params_.clear();
  overlong_ = false;
}

void KeyDecoder::Sequence(std::uint8_t b) {
  if (b == key::Esc) {
    state_ = State::kEscape;  // the unfinished sequence is dropped
    return;
  }
  if (b < 0x20 || b >= 0x7F) {
    // Not part of any sequence: the sequence is dropped, the byte is a key.
    state_ = State::kGround;
    Ground(b);
    return;
  }
  if (state_ == State::kCsi && params_.empty() && b == '[') {
    state_ = State::kLinuxFunction;
    return;
  }
  // rxvt ends a shifted key with '$' (ESC [ 2 3 $), which is otherwise an
  // intermediate byte.
  bool rxvtShift = b == '$' && state_ == State::kCsi && !params_.empty() &&
                   params_.find_first_not_of("0123456789;") == std::string::npos;
  if (b >= 0x40 || rxvtShift) {
    FinishSequence(b);
    return;
  }
  if (params_.size() < kMaxSequenceLength) {
    params_.push_back(static_cast<char>(b));
  } else {
    overlong_ = true;
  }
}

void KeyDecoder::LinuxFunction(std::uint8_t b) {
  state_ = State::kGround;
  if (b >= 'A' && b <= 'E') {
    Extended(FunctionScan(b - 'A' + 1, {}));
  } else if (b == key::Esc) {
    state_ = State::kEscape;
  } else if (b < 0x20 || b >= 0x7F) {
    Ground(b);
  }
}

void KeyDecoder::FinishSequence(std::uint8_t final) {
  bool ss3 = state_ == State::kSs3;
  state_ = State::kGround;
  if (overlong_) return;
  // Private sequences (mouse reports, answers to queries) and any with
  // intermediate bytes are no keys we know.
  if (!params_.empty() && (params_.front() < '0' || params_.front() > ';')) return;
  if (params_.find_first_of(" !\"#$%&'()*+,-./<=>?") != std::string::npos) return;
  const Parameters p = ParseParameters(params_);

  switch (final) {
    case 'A': Extended(CursorScan(CursorKey::kUp, LetterModifiers(p))); return;
    case 'B': Extended(CursorScan(CursorKey::kDown, LetterModifiers(p))); return;
    case 'C': Extended(CursorScan(CursorKey::kRight, LetterModifiers(p))); return;
    case 'D': Extended(CursorScan(CursorKey::kLeft, LetterModifiers(p))); return;
    case 'H': Extended(CursorScan(CursorKey::kHome, LetterModifiers(p))); return;
    case 'F': Extended(CursorScan(CursorKey::kEnd, LetterModifiers(p))); return;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': Extended(FunctionScan(final - 'P' + 1, LetterModifiers(p))); return;
    default: break;
  }

  if (ss3) {
    // rxvt's Ctrl-arrows, and the keypad in application mode.
    switch (final) {
      case 'a': Extended(CursorScan(CursorKey::kUp, Modifiers{.ctrl = true})); return;
      case 'b': Extended(CursorScan(CursorKey::kDown, Modifiers{.ctrl = true})); return;
      case 'c': Extended(CursorScan(CursorKey::kRight, Modifiers{.ctrl = true})); return;
      case 'd': Extended(CursorScan(CursorKey::kLeft, Modifiers{.ctrl = true})); return;
      case 'M': Plain(key::Enter); return;
      case 'X': Plain('='); return;
      default: break;
    }
    if (final >= 'j' && final <= 'y') Plain("*+,-./0123456789"[final - 'j']);
    return;
  }

  switch (final) {
    case 'Z': Extended(scan::ShiftTab); return;
    // rxvt's Shift-arrows.
    case 'a': Extended(CursorScan(CursorKey::kUp, {})); return;
    case 'b': Extended(CursorScan(CursorKey::kDown, {})); return;
    case 'c': Extended(CursorScan(CursorKey::kRight, {})); return;
    case 'd': Extended(CursorScan(CursorKey::kLeft, {})); return;
    case 'u': break;  // a character with modifiers, below
    case '~':
    case '^':  // rxvt: with Ctrl
    case '$':  // rxvt: with Shift
    case '@':  // rxvt: with Ctrl and Shift
      break;
    default: return;
  }

  // A character with modifiers: ESC [ code ; mods u, or xterm's
  // ESC [ 27 ; mods ; code ~.
  int charCode = -1;
  Modifiers charMods;
  if (final == 'u') {
    charCode = p[0];
    charMods = ModifiersOf(p[1]);
  } else if (final == '~' && p[0] == kModifyOtherKeys && p.count >= 3) {
    charCode = p[2];
    charMods = ModifiersOf(p[1]);
  }
  if (charCode >= 0) {
    if (charCode >= 0x80) return;  // no PC key has a non-ASCII character with a modifier
    auto ch = static_cast<std::uint8_t>(charCode);
    if (charMods.alt) {
      int scan = AltScan(ch);
      if (scan >= 0) Extended(scan);
    } else if (charMods.ctrl && ch >= 0x40) {
      int code = ch & 0x1F;
      if (code == 0) {
        Extended(scan::CtrlAt);
      } else {
        Plain(code);
      }
    } else if (ch == '\t' && charMods.shift) {
      Extended(scan::ShiftTab);
    } else if (ch == key::Esc) {
      Plain(key::Esc);
    } else {
      Ground(ch);
    }
    return;
  }

  Modifiers m = ModifiersOf(p[1]);
  if (final == '^' || final == '@') m.ctrl = true;
  if (final == '$' || final == '@') m.shift = true;
  switch (p[0]) {
    case 1:
    case 7: Extended(CursorScan(CursorKey::kHome, m)); return;
    case 2: Extended(CursorScan(CursorKey::kInsert, m)); return;
    case 3: Extended(CursorScan(CursorKey::kDelete, m)); return;
    case 4:
    case 8: Extended(CursorScan(CursorKey::kEnd, m)); return;
    case 5: Extended(CursorScan(CursorKey::kPgUp, m)); return;
    case 6: Extended(CursorScan(CursorKey::kPgDn, m)); return;
    default: break;
  }
  // Function keys: 11-15 F1-F5, 17-21 F6-F10, 23-24 F11-F12, and the
  // Linux console's shifted F1-F8 as F13-F20 (25 26 28 29 31 32 33 34).
  static constexpr std::array<int, 35> kFunctionOf = {
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // 0-10
      1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10,    // 11-21
      0, 11, 12, 13, 14, 0, 15, 16, 0,     // 22-30
      17, 18, 19, 20};                     // 31-34
  int n = p[0] >= 0 && p[0] < static_cast<int>(kFunctionOf.size()) ? kFunctionOf[p[0]] : 0;
  if (n == 0) return;
  if (n > 12) {
    n -= 12;
    m.shift = true;
  }
  Extended(FunctionScan(n, m));
}

}  // namespace corvane
