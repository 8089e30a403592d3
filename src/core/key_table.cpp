#include "core/key_table.h"

#include <array>

#include "core/terminal.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

void EndTerminal(Terminal& t) { t.core.TerminalRunning = false; }

void ClearTerminal(Terminal& t) {
  SetTextColour(t.screen, colour::White);
  SetBackground(t.screen, colour::Black);
  ClearWindow(t.screen);
}

constexpr std::array kBindings = {
    KeyBinding{46, "Alt-C", ClearTerminal},
    KeyBinding{45, "Alt-X", EndTerminal},
};

}  // namespace

std::span<const KeyBinding> KeyBindings() { return kBindings; }

void RunKeyBinding(Terminal& t, int scanCode) {
  for (const KeyBinding& b : kBindings) {
    if (b.scanCode == scanCode) {
      b.action(t);
      return;
    }
  }
}

}  // namespace corvane
