#pragma once
// The key table: which feature an extended key starts, and what the help
// screen and --help say of each key. Both are made from this one table,
// so that no key can be missing from them.

#include <span>
#include <string>
#include <string_view>

namespace corvane {

struct Terminal;

using KeyAction = void (*)(Terminal&);

// Where the help screen lists a key.
enum class KeyGroup { Macro, FunctionKey, AltKey };

// What the key does while a macro runs (typed keys are not sent then).
enum class WhileMacro {
  Dropped,  // the bell sounds
  Stops,    // the macro ends
  Works,    // its feature opens over the running macro
};

struct KeyBinding {
  int scanCode;
  KeyGroup group;
  std::string_view brief;  // the help screen's words, at most kBriefMax
  std::string_view does;   // what --help says
  KeyAction action;        // none: the key means something only inside a macro
  WhileMacro whileMacro = WhileMacro::Dropped;
};

inline constexpr std::size_t kBriefMax = 17;

// Every key that does something, Alt-Q (which stops a running macro)
// first.
std::span<const KeyBinding> KeyBindings();
// The binding of scanCode; none for a key that does nothing.
const KeyBinding* FindKeyBinding(int scanCode);
// Runs the feature bound to scanCode; any other code sends the text the
// player bound to it, if any.
void RunKeyBinding(Terminal& t, int scanCode);

// The key as the help screen, --help and the README name it ("Alt-Q").
std::string KeyName(const KeyBinding& b);
// The names of the keys with the given part while a macro runs, joined
// by `joiner` in the order of the table ("F1 and Alt-B").
std::string MacroKeyNames(WhileMacro role, std::string_view joiner);

}  // namespace corvane
