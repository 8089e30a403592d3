/*
 * Turns KEY=TEXT lines into KeyText records. ParseKeyTexts skips blank and comment lines, splits
 * each line at its first '=', and resolves the name with KeyByName. It refuses keys the program
 * binds itself, Ctrl codes that are keys of their own, duplicates and texts that are too long,
 * then splits the text into pieces with ReadText. KeyByName gives extended scan codes for function
 * and Alt keys and codes 1 to 26 for Ctrl letters; FindKeyText matches both the code and the
 * extended flag.
 */
#include "script/key_texts.h"

#include <cctype>

#include "core/key_table.h"

namespace corvane {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Scan codes of Alt with a letter, by the letter's place on the keyboard.
int AltLetterScan(char letter) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kRowStart[] = {16, 30, 44};
  for (int row = 0; row < 3; ++row) {
    // Alt-K: 'k' is index 7 of the second row, so its code is 30 + 7 = 37. KeyByName passes only
    // a-z, so every letter is found.
    const auto at = kRows[row].find(letter);
    if (at != std::string_view::npos) return kRowStart[row] + static_cast<int>(at);
  }
  return -1;
}

int FunctionKeyScan(int n, std::string_view modifier) {
  if (n < 1 || n > 12) return -1;
  if (n <= 10) {
    // Shift-F2 gives 84 + 1 = 85. Any modifier other than the three takes the plain base.
    const int base = modifier == "alt" ? 104 : modifier == "ctrl" ? 94 : modifier == "shift" ? 84 : 59;
    return base + n - 1;
  }
  // F11 and F12 use a range of their own: Ctrl-F12 gives 137 + 1 = 138.
  const int base = modifier == "alt" ? 139 : modifier == "ctrl" ? 137 : modifier == "shift" ? 135 : 133;
  return base + n - 11;
}

// Ctrl keys that are keys of their own: backspace, tab, line feed, Enter
// and ESC stay what they are.
bool CtrlKeyFree(int code) { return code != 8 && code != 9 && code != 10 && code != 13 && code != 27; }

bool UsedByProgram(int scanCode) {
  for (const KeyBinding& b : KeyBindings())
    if (b.scanCode == scanCode) return true;
  return false;
}

// The text with its marks read: pieces between pauses. False when a mark
// is not one.
bool ReadText(std::string_view text, std::vector<std::string>& pieces) {
  // There is always at least one piece, and each '~' starts another, so "a~~b" gives "a", "" and
  // "b". The empty piece still counts as a pause.
  pieces.assign(1, "");
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '~') {
      pieces.emplace_back();
      continue;
    }
    if (c != '^') {
      pieces.back() += c;
      continue;
    }
    // A '^' at the end marks nothing.
    if (i + 1 == text.size()) return false;
    // Marks are case-insensitive, so ^m is the same as ^M.
    const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(text[++i])));
    if (m == '^' || m == '~') {
      pieces.back() += m;
    } else if (m >= '@' && m <= '_') {
      // '@' to '_' map to 0 to 31; ^M gives 77 - 64 = 13.
      pieces.back() += static_cast<char>(m - '@');
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::pair<int, bool>> KeyByName(std::string_view name) {
  // Names are case-folded, and only one prefix is taken off, so "shift-ctrl-f1" leaves "ctrl-f1"
  // and is refused.
  std::string n = Lower(name);
  std::string modifier;
  for (std::string_view m : {"shift-", "ctrl-", "alt-"}) {
    if (n.rfind(m, 0) == 0) {
      modifier = std::string(m.substr(0, m.size() - 1));
      n = n.substr(m.size());
      break;
    }
  }
  if (n.size() >= 2 && n[0] == 'f' && std::isdigit(static_cast<unsigned char>(n[1]))) {
    int number = 0;
    for (std::size_t i = 1; i < n.size(); ++i) {
      // Digits stop being read once the number passes 12, so it stays small however long the name
      // is. "f123" reaches FunctionKeyScan and is refused there; "f1234" stops at its fourth
      // digit.
      if (!std::isdigit(static_cast<unsigned char>(n[i])) || number > 12) return std::nullopt;
      number = number * 10 + (n[i] - '0');
    }
    const int scan = FunctionKeyScan(number, modifier);
    if (scan < 0) return std::nullopt;
    return std::pair<int, bool>{scan, true};
  }
  if (n.size() != 1) return std::nullopt;
  const char c = n[0];
  if (modifier == "alt") {
    if (c >= 'a' && c <= 'z') return std::pair<int, bool>{AltLetterScan(c), true};
    // Alt-1 to Alt-9 give 120 to 128, and Alt-0 gives 129.
    if (c >= '1' && c <= '9') return std::pair<int, bool>{120 + (c - '1'), true};
    if (c == '0') return std::pair<int, bool>{129, true};
    return std::nullopt;
  }
  // Ctrl-P gives 16, not extended.
  if (modifier == "ctrl" && c >= 'a' && c <= 'z') return std::pair<int, bool>{c - 'a' + 1, false};
  // Plain or Shift letters and Ctrl digits have no binding.
  return std::nullopt;
}

KeyTexts ParseKeyTexts(const std::vector<std::string>& lines) {
  KeyTexts out;
  int number = 0;
  for (std::string line : lines) {
    ++number;
    // Lines from a CRLF file lose their carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t start = line.find_first_not_of(" \t");
    // Skipped lines still count toward the numbers given in refusals.
    if (start == std::string::npos || line[start] == ';' || line[start] == '#') continue;
    auto refuse = [&](const std::string& why) {
      out.refused.push_back("line " + std::to_string(number) + ": " + why);
    };
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
      refuse("no \"=\" between the key and its text");
      continue;
    }
    // The name runs from the first non-blank character to the first '=', with trailing blanks
    // trimmed. The text keeps everything after the '=', including leading blanks and any further
    // '='.
    std::string name = line.substr(start, eq - start);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    const std::string text = line.substr(eq + 1);
    const auto key = KeyByName(name);
    if (!key) {
      refuse("\"" + name + "\" is no key that can be bound (F1-F12, Shift-, Ctrl- or Alt-F1-F12, Alt-A to Z, Alt-0 to 9, Ctrl-A to Z)");
      continue;
    }
    // Extended keys are checked against the program's bindings, and Ctrl keys against the five
    // codes that stay as they are.
    if (key->second ? UsedByProgram(key->first) : !CtrlKeyFree(key->first)) {
      refuse(name + " is a key of the program's own");
      continue;
    }
    // Only lines already taken are checked, so the first binding of a key wins.
    if (FindKeyText(out, key->first, key->second) != nullptr) {
      refuse(name + " is bound twice");
      continue;
    }
    // The limit applies to the text as written, marks included.
    if (text.size() > kKeyTextMax) {
      refuse(name + ": the text is longer than " + std::to_string(kKeyTextMax) + " characters");
      continue;
    }
    KeyText bound{name, key->first, key->second, {}, text};
    if (!ReadText(text, bound.pieces)) {
      refuse(name + ": a ^ that marks nothing (^M is Enter, ^^ a caret, ^~ a tilde)");
      continue;
    }
    out.keys.push_back(std::move(bound));
  }
  return out;
}

// Returns the first binding with the same code and extended flag.
const KeyText* FindKeyText(const KeyTexts& texts, int code, bool extended) {
  for (const KeyText& k : texts.keys)
    if (k.code == code && k.extended == extended) return &k;
  return nullptr;
}

}  // namespace corvane
