#pragma once
// The key table: which feature an extended key starts, and what the help
// screen and --help say of each key. Both are made from this one table,
// so that no key can be missing from them.

#include <span>
#include <string_view>

namespace corvane {

struct Terminal;

using KeyAction = void (*)(Terminal&);

// Where the help screen lists a key.
enum class KeyGroup { Macro, FunctionKey, AltKey };

struct KeyBinding {
  int scanCode;
  const char* name;  // the key as the help and README name it
  KeyGroup group;
  std::string_view brief;  // the help screen's words, at most kBriefMax
  std::string_view does;   // what --help says
  KeyAction action;        // none: the key means something only inside a macro
};

inline constexpr std::size_t kBriefMax = 17;

// Every key that does something, Alt-Q (which stops a running macro)
// first.
std::span<const KeyBinding> KeyBindings();
// Runs the feature bound to scanCode; any other code sends the text the
// player bound to it, if any.
void RunKeyBinding(Terminal& t, int scanCode);

}  // namespace corvane
