#pragma once
// The key table: which feature an extended key starts.

#include <span>

namespace corvane {

struct Terminal;

using KeyAction = void (*)(Terminal&);

struct KeyBinding {
  int scanCode;
  const char* name;  // the key as the help and README name it
  KeyAction action;
};

std::span<const KeyBinding> KeyBindings();
// Runs the feature bound to scanCode; every other code is ignored.
void RunKeyBinding(Terminal& t, int scanCode);

}  // namespace corvane
