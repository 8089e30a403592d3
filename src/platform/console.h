#pragma once
// The host terminal: shows the 80x25 screen model and delivers keys as the
// PC keyboard did (a plain key is its code; an extended key is 0 followed
// by its scan code, delivered by two reads).

namespace corvane {

struct ScreenModel;

class Console {
 public:
  virtual ~Console() = default;

  // Draws what differs from what the host terminal already shows, and
  // places the cursor.
  virtual void Show(const ScreenModel& screen) = 0;
  virtual void Bell() = 0;

  // Never blocks. ReadCode may only be called after KeyWaiting said true.
  virtual bool KeyWaiting() = 0;
  virtual int ReadCode() = 0;

  // Readable when the keyboard has something (-1: none).
  virtual int ReadFd() const = 0;

  // Hands the host terminal back (shell-out, exit) and takes it again;
  // Resume redraws everything.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
};

}  // namespace corvane
