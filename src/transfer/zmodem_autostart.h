#pragma once
// The ZMODEM auto-download: the opening of a ZMODEM send (a whole ZRQINIT
// header with a right check) is noticed among the bytes the terminal
// receives, and the main loop then runs the download as if PgDn had chosen
// it, with the opening wiped from the screen. While a macro waits for the
// game nothing starts: the macro's box says that a download was offered.

namespace corvane {

struct Terminal;

// Registers the watch in the receive path and the start in the main
// loop's quiet passes (once per terminal).
void InstallZmodemAutoStart(Terminal& t);

// Marks a macro's wait for the game while it lasts.
class MacroWaitMark {
 public:
  explicit MacroWaitMark(Terminal& t);
  ~MacroWaitMark();
  MacroWaitMark(const MacroWaitMark&) = delete;
  MacroWaitMark& operator=(const MacroWaitMark&) = delete;

 private:
  Terminal& t_;
};

// Called by a macro's wait after each byte it shows: when an opening came
// during the macro, a box says so (once per macro run).
void TellOfferDuringMacro(Terminal& t);

}  // namespace corvane
