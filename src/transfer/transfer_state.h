#pragma once
// What the transfer subsystem keeps while a transfer runs, and between
// transfers the watch for a ZMODEM send that the other side begins.

#include <cstdint>

namespace corvane {

struct TransferState {
  // The carrier was present when the transfer began: its loss then means
  // the call dropped, and every wait ends at once. A line without carrier
  // from the start (a cable that does not carry it) is not watched.
  bool watchCarrier = false;
  // Bytes taken from the ring since the keyboard was last looked at.
  int bytesSinceKeyLook = 0;

  // A ZMODEM download starts by itself when the other side begins a send
  // (F10 turns this off).
  bool zmodemAutoStart = true;
  bool autoStartInstalled = false;
  // How much of the opening of a ZMODEM send the receive path has seen.
  std::uint8_t zmodemStartMatched = 0;
  // When the opening was seen (milliseconds on the clock), -1: not seen.
  // The main loop starts the download when it next has nothing to do.
  std::int64_t zmodemSeenAtMs = -1;
};

}  // namespace corvane
