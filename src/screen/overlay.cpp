/*
 * Saves the screen when the overlay opens and restores it once on close; a moved-from overlay is
 * marked closed so only the last holder restores, and Reopen saves anew for a later Close.
 */
#include "screen/overlay.h"

namespace corvane {

Overlay::Overlay(Screen& s, AfterOverlay after) : s_(s), after_(after), cursor_(SaveScreen(s)) {}

Overlay::Overlay(Overlay&& other) noexcept
    : s_(other.s_), after_(other.after_), cursor_(other.cursor_), open_(other.open_) {
  other.open_ = false;
}

Overlay::~Overlay() { Close(); }

void Overlay::Close() {
  if (!open_) return;
  open_ = false;
  RestoreScreen(s_);
  // ScreenOnly returns before the GoTo, so the cursor stays wherever drawing left it.
  switch (after_) {
    case AfterOverlay::ScreenOnly:
      return;
    case AfterOverlay::Cursor:
      break;
    case AfterOverlay::TerminalWindow:
      SelectWindow(s_, TerminalWindow);
      break;
    case AfterOverlay::TerminalNormal:
      SelectWindow(s_, TerminalWindow);
      SetNormalColours(s_);
      break;
  }
  GoTo(s_, cursor_.column, cursor_.row);
}

void Overlay::Reopen() {
  if (open_) return;
  cursor_ = SaveScreen(s_);
  open_ = true;
}

}  // namespace corvane
