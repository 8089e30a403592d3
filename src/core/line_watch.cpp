#include "core/line_watch.h"

#include <string>

#include "core/terminal.h"
#include "platform/line.h"
#include "screen/screen.h"
#include "screen/wrapped_text.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

// The far end's echo, if the line knows it, sets local echo: on when the
// far end does not echo, off when it does. Once the player has flipped
// local echo on this connection, it stays as chosen.
void FollowEcho(Terminal& t, LineWatchState& w) {
  if (t.core.LocalEcho != w.echoAsSet) w.playerChose = true;
  const std::optional<bool> echoes = t.serial.line->PeerEchoes();
  if (!echoes || echoes == w.peerEchoes) return;
  w.peerEchoes = echoes;
  if (w.playerChose) return;
  t.core.LocalEcho = !*echoes;
  w.echoAsSet = t.core.LocalEcho;
}

void Look(Terminal& t) {
  LineWatchState& w = t.core.lineWatch;
  if (!t.serial.open || t.serial.line == nullptr) {
    w.carrier = false;
    w.lossPending = false;
    return;
  }
  const bool carrier = CarrierDetected(t.serial);
  if (w.opens != t.serial.opens) {
    // Another connection: nothing of the last one carries over.
    w = LineWatchState{};
    w.opens = t.serial.opens;
    w.echoAsSet = t.core.LocalEcho;
  } else if (w.carrier && !carrier) {
    w.lossPending = true;
  }
  // A connection that ended before it was first looked at (reset at once,
  // closed during the start-up pause) never showed a carrier to lose.
  if (!carrier && !w.dropSeen && t.serial.line->Dropped()) w.lossPending = true;
  if (w.lossPending) w.dropSeen = w.dropSeen || t.serial.line->Dropped();
  w.carrier = carrier;
}

std::string LossText(Terminal& t) {
  std::string reason = t.serial.line->LossReason();
  if (reason.empty()) reason = "carrier dropped";
  return "Connection lost on " + t.serial.line->Describe() + ": " + reason + ". Alt-D redials.";
}

}  // namespace

bool CarrierLost(Terminal& t) {
  Look(t);
  return t.core.lineWatch.lossPending;
}

void WatchLine(Terminal& t) {
  Look(t);
  LineWatchState& w = t.core.lineWatch;
  if (!t.serial.open || t.serial.line == nullptr) return;
  FollowEcho(t, w);
  if (!w.lossPending) return;
  w.lossPending = false;
  WriteNotice(t.screen, LossText(t), colour::LightRed);
}

}  // namespace corvane
