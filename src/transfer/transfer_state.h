#pragma once
// What the transfer subsystem keeps while a transfer runs.

namespace corvane {

struct TransferState {
  // The carrier was present when the transfer began: its loss then means
  // the call dropped, and every wait ends at once. A line without carrier
  // from the start (a cable that does not carry it) is not watched.
  bool watchCarrier = false;
  // Bytes taken from the ring since the keyboard was last looked at.
  int bytesSinceKeyLook = 0;
};

}  // namespace corvane
