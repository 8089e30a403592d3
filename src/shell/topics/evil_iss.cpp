// Topic G: keeping an Imperial StarShip while playing an evil character.
#include <array>

#include "shell/topics/topics.h"

namespace corvane {
namespace {

// Three pages whose advice depends on their order. Page 0 lays out the numbered sequence (play
// good, buy the ship, then turn), and pages 1 and 2 assume the reader has already turned. The span
// exposes them by index 0 to 2, so reordering the literals reorders what the reader sees. The raw
// literals take the numbered list's indentation exactly as typed.
constexpr std::array<std::string_view, 3> kPages = {
    R"(
The Imperial StarShip is the Federation's own warship, and the
Federation sells it only to captains it has commissioned: good
alignment, a lot of experience, a clean record. An evil captain cannot
buy one. An evil captain can, however, own one.

The order is everything:
  1. Play good. Trade, clear out Ferrengi, keep your record clean,
     and earn the commission.
  2. Save for the ship while you are still in the Federation's favour,
     and buy it. Buy its fighters and shields too, while the shipyard
     and the hardware emporium still treat you as a friend.
  3. Only then turn. Robbing and stealing pull your alignment down
     quickly; the ship stays yours.

What you cannot do is the other way round. Once your alignment has
gone, the door to the shipyard is closed. Lose that ship, and you
will not get another one while you play evil.
)",
    R"(
LIVING WITH IT

  - FedSpace is no longer your refuge once your alignment sinks. Find
    a dead end of your own to rest in, with your own fighters at the
    door, before you turn.
  - Everyone knows what an ISS is worth. From the day you turn, every
    good captain with a grudge has a reason to hunt you. Do not park in
    the open, and do not log off in the same place twice.
  - Do not do the dirty work in it. Keep the ISS guarded and rob and
    steal with a cheap second ship. A bust costs you a cheap ship's
    cargo, not the one thing you cannot replace.
  - Keep its fighters and shields full at all times. Top them up from
    your planet, since buying from the Federation gets harder as your
    alignment falls.
)",
    R"(
WHEN IT GOES WRONG

If you are caught in the ISS by someone stronger, do not fight to the
last fighter out of pride. Break off, run for your dead end, and
repair. Losing a battle is cheap; losing the ship ends the plan.

If your alignment has only just gone and you change your mind, you
can still climb back: hunt the Ferrengi and stop stealing. It is slow,
but it keeps the ship and your future commission.

And a word to the good captains reading this: an evil captain in an
ISS is not invincible. He cannot restock at the StarDock like you can.
Wear him down over several days and he runs out of what he cannot
buy. Patience, again, wins.
)",
};

}  // namespace

// Topic 'G', seventh of the eight declared in topics.h.
const AdviceTopic& EvilIssAdvice() {
  // This object holds constant data only. title and menuText carry the same words in upper and
  // mixed case and are kept in step by hand. pages spans the three literals, and kPages outlives
  // every caller.
  static constexpr AdviceTopic topic{
      'G', " The Evil ISS.", "THE EVIL ISS",
      "  -- from a message by Dagny Strand (\"The Widow\"), Black Anchor BBS", kPages};
  // Returns the same static object on every call.
  return topic;
}

}  // namespace corvane
