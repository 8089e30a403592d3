#pragma once
// The redial loop: dial a directory entry over and over until the modem
// reports a connection or the user presses ESC.

namespace corvane {

struct Terminal;

// Seconds the key handlers let each attempt wait for a carrier.
constexpr int kRedialCarrierWait = 45;

// Alt-D and Alt-J: pick an entry, dial it, and after BUSY, NO CARRIER or
// carrierWaitSeconds without an answer hang up ("A", CR), stay on hook for
// the dialer delay and dial again. Ends on carrier or a CONNECT result,
// or at once on ESC (nothing more is sent then). Received bytes are only
// read for the result words: they are neither shown nor captured.
void Redial(Terminal& t, int carrierWaitSeconds);

}  // namespace corvane
