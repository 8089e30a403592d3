#pragma once
// A feature's window over the terminal. Opening it saves the screen and
// where the cursor was; closing it, or leaving its scope whichever way the
// feature ends, puts the screen back and leaves the player where the
// feature's opener said.

#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {

// What closing the window puts back besides the screen's cells.
enum class AfterOverlay {
  ScreenOnly,      // the cells alone: the caller goes on drawing where it is
  Cursor,          // the cursor too, in whichever window is selected then
  TerminalWindow,  // the terminal window selected, the cursor back in it
  TerminalNormal,  // the same, and white on black
};

class Overlay {
 public:
  explicit Overlay(Screen& s, AfterOverlay after = AfterOverlay::TerminalWindow);
  ~Overlay();
  // A window handed on (opened by one function, closed by its caller):
  // only the last holder closes it.
  Overlay(Overlay&& other) noexcept;
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;
  Overlay& operator=(Overlay&&) = delete;

  // Where the cursor was when the window opened.
  CursorPosition Cursor() const { return cursor_; }
  bool IsOpen() const { return open_; }

  // Puts the screen back now; the destructor then does nothing.
  void Close();
  // Saves the screen again after a Close (a feature that hands the
  // terminal to another for a while and then comes back).
  void Reopen();

 private:
  Screen& s_;
  AfterOverlay after_;
  CursorPosition cursor_;
  bool open_ = true;
};

}  // namespace corvane
