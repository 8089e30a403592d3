#pragma once
// What the transfer subsystem keeps while a transfer runs, and between
// transfers the watch for a ZMODEM send that the other side begins.

#include <array>
#include <cstdint>

#include "screen/screen_model.h"
#include "transfer/zmodem_opening.h"

namespace corvane {

// A row of the screen as it was before the opening of a ZMODEM send was
// written over it, so that the opening does not stay as junk.
struct ScreenRowCopy {
  bool held = false;
  int row = 0;
  int column = 0;
  std::uint8_t attribute = 0;
  std::array<Cell, kScreenColumns> cells{};
  int lineFeeds = 0;  // line feeds shown since (the row may have scrolled)
};

struct TransferState {
  // The carrier was present when the transfer began: its loss then means
  // the call dropped, and every wait ends at once. A line without carrier
  // from the start (a cable that does not carry it) is not watched.
  bool watchCarrier = false;
  // The line looked hung up already as the transfer began (a line that
  // is polled, without carrier): only a hang-up after the start counts.
  bool hungUpAtStart = false;
  // Bytes taken from the ring since the keyboard was last looked at.
  int bytesSinceKeyLook = 0;
  // ESC (or Alt-X) was pressed during this transfer: every later wait of
  // it ends at once, whichever of them looks at the keyboard first.
  bool escapePressed = false;
  // Alt-X was pressed during the transfer: the program ends after it.
  bool exitAfter = false;

  // Downloads write over an existing file of the same name (F10); off, an
  // existing name is kept and the download takes a new one.
  bool replaceExisting = false;

  // A ZMODEM download starts by itself when the other side begins a send
  // (F10 turns this off).
  bool zmodemAutoStart = true;
  bool autoStartInstalled = false;
  // The opening of a ZMODEM send as far as the receive path has seen it.
  zmodem::OpeningWatch zmodemOpening;
  // The text the opening covered, from its first byte ("rz" or a pad).
  ScreenRowCopy underOpening;
  // Bytes "r", "z", CR seen in a row just before a pad ("rz" and CR is
  // what a sender writes first, for a shell at the other end).
  std::uint8_t rzMatched = 0;
  // When the opening was seen (milliseconds on the clock), -1: not seen.
  // The main loop starts the download when it next has nothing to do.
  std::int64_t zmodemSeenAtMs = -1;
  // Set while a macro waits for the game: an opening then starts nothing
  // (the macro's keys would go to the sender), the player is told.
  int macroWaits = 0;
  bool offeredDuringMacro = false;
  bool offerTold = false;  // the box said so in this macro run
};

}  // namespace corvane
