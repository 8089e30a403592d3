#pragma once
// Keys that send text: the player binds function keys and Ctrl or Alt
// keys the program leaves free to text in a small settings file
// (KEYS.CFG), one "KEY=TEXT" a line. In the text ^M is Enter (^A to ^Z
// and ^[ the other control characters), ^^ a caret, ~ a pause of half a
// second and ^~ a tilde. Lines starting with ';' or '#' are comments.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

inline constexpr std::string_view kKeyTextsFile = "KEYS.CFG";
inline constexpr int kKeyTextPauseMs = 500;
inline constexpr std::size_t kKeyTextMax = 255;

struct KeyText {
  std::string name;  // as the file wrote it, for the help screen
  int code = 0;      // the scan code of an extended key, or the Ctrl key's code
  bool extended = true;
  std::vector<std::string> pieces;  // sent with a pause between each two
  std::string text;                 // as written, for the help screen
};

struct KeyTexts {
  std::vector<KeyText> keys;
  // The file's lines that were not taken, each with its number and why.
  std::vector<std::string> refused;
};

// The key a name stands for ("F7", "Shift-F2", "Alt-K", "Ctrl-P"), as a
// code and whether it is extended; nothing for a name not known.
std::optional<std::pair<int, bool>> KeyByName(std::string_view name);

// Reads the bindings from lines; a key the program uses itself, a key
// bound twice, a name not known or a text too long is refused.
KeyTexts ParseKeyTexts(const std::vector<std::string>& lines);

// The bound text of a key, or nullptr.
const KeyText* FindKeyText(const KeyTexts& texts, int code, bool extended);

}  // namespace corvane
