#pragma once
// What a dialog (menu, line editor, prompt, pause box) works with: the
// screen it draws on and where its keys come from. Dialogs know nothing of
// the line or the main loop; whoever opens one decides what waiting for a
// key means (pumping the line meanwhile, or a test's list of keys).

#include <functional>

namespace corvane {

struct Screen;

// Waits for the next key code; an extended key gives 0, then its scan code.
using KeySource = std::function<int()>;

struct Dialog {
  Screen& screen;
  KeySource nextKey;
};

}  // namespace corvane
