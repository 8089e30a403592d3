#pragma once
// The ZMODEM auto-download: the opening of a ZMODEM send (a whole ZRQINIT
// header with a right check) is noticed among the bytes the terminal
// receives, and the main loop then runs the download as if PgDn had chosen
// it, with the opening wiped from the screen. While a macro waits for the
// game nothing starts: the macro's box says that a download was offered.

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane {

struct Terminal;

// The watch's hearing of received bytes, before they are shown (the
// receive path calls it once installed). Returns how many it heard: fewer
// when the next byte must be heard with the screen as the bytes before
// it leave it (the row an opening would cover is copied then); the caller
// shows those and hands it the rest.
std::size_t WatchForZmodemOpening(Terminal& t, std::span<const std::uint8_t> run);

// Turns the watch on for the receive path, and registers the start in the main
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
