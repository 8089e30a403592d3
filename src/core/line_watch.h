#pragma once
// Watching the line between keys: a carrier that goes is told in the
// terminal window (which line, and why), and local echo follows the far
// end's echo (telnet's ECHO option) until the player chooses with Alt-E.

#include <optional>

namespace corvane {

struct Terminal;

struct LineWatchState {
  int opens = -1;         // the port's line count when last looked
  bool carrier = false;   // as last seen
  bool lossPending = false;  // a carrier went and the player was not told yet
  bool dropSeen = false;  // the line's own end was taken as a loss already
  std::optional<bool> peerEchoes;  // the far end's echo, as last followed
  bool echoAsSet = false;  // LocalEcho as the watch last left it
  bool playerChose = false;  // Alt-E was used on this connection
};

// True once a carrier that was there has gone, or the line ended by
// itself (however soon after it opened), until the loss is told. A line
// the program closes or hangs up itself is no loss.
bool CarrierLost(Terminal& t);

// The main loop's look at the line when nothing was received: tells a
// loss in one line, and sets local echo by the far end's.
void WatchLine(Terminal& t);

}  // namespace corvane
