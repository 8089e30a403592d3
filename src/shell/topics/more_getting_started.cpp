// Topic B: why a player should not destroy his own ship.
#include <array>

#include "shell/topics/topics.h"

namespace corvane {
namespace {

// Four pages. Page 0 makes the case against destroying one's own ship. Pages 1 and 2 each answer
// three quoted excuses, and each quote is followed by a reply indented two spaces. Page 3 ends
// with a numbered four-step recovery routine. The raw literals take the double quotes around each
// excuse without escapes, but a ) directly followed by " would end the literal early.
constexpr std::array<std::string_view, 4> kPages = {
    R"(
Every game I see the same thing. A new player has a bad first day, gets
shot up or robbed, decides his ship is a wreck and flies it into a
fighter wall or a mined sector on purpose to "start over clean".

Don't. It is the most expensive mistake a new captain can make.

What you really lose when your ship goes:
  - every hold, every fighter and every shield you paid for;
  - the cargo you were carrying and the credits on board;
  - on most boards some experience, which took you days to earn;
  - the rest of the day: an escape pod is slow and has no holds.

What you think you gain is a fresh start. You get a smaller ship, a
thinner wallet and the same map you already had. Nothing about your
bad day is wiped out, except your progress.
)",
    R"(
The reasons players give, and what to do instead:

"I got robbed and lost my whole cargo."
  Your holds are still there. Cargo is the cheapest thing you own:
  one good pair refills it before lunch. Losing the ship too makes a
  bad day twice as bad.

"Someone parked fighters around me and I can't get out."
  Look for another way out first. The course plotter will route around
  sectors you tell it to avoid. A single warp through a few of his
  fighters costs far less than the whole ship.

"My alignment is ruined."
  Alignment can be rebuilt. Stop stealing, and once your ship can take
  them, hunt the Ferrengi: the Federation likes that. Slow, but it works.
)",
    R"(
"A better player is hunting me."
  Then stop being easy to find. Change your trading pair, log off in a
  different place each night, and do not use the radio. Hunters work
  from habit; break yours. If he keeps coming, park in FedSpace and do
  your business from there for a few days. He will go looking for
  someone easier.

"My ship is too small to be useful."
  Trade up, don't blow up. Save for the next ship and sell the old one
  at the shipyard; you get something back for it. Blowing it up gets
  you nothing back at all.

"I'm bored, I want some action."
  Trade your way to a ship with real fighters and shields first. A
  fight you start in a starter ship is over before it begins.
)",
    R"(
The simple rule I give every new corp member:

  Your ship is a bank account that moves. Protect it the way you would
  protect your money, because that is exactly what it is.

When things go badly, shrink the risk instead of ending the game:
  1. Get to a safe place (FedSpace or a hidden dead end).
  2. Count what you still have: holds, cash, turns, known port pairs.
  3. Trade one good pair for the rest of the day, quietly.
  4. Tomorrow, plan again with a clear head.

Players who follow that are still around at the end of the game. The
ones who restart every time they lose a fight never get past the first
week, and they make very easy targets while they try.
)",
};

}  // namespace

// Topic 'B', second in menu order. Its pages are reachable only through this function.
const AdviceTopic& MoreGettingStartedAdvice() {
  // Like topic A, menuText both starts and ends with a space, and both are part of the shown text.
  // pages has size 4.
  static constexpr AdviceTopic topic{
      'B', " More of Getting Started. ", "MORE OF GETTING STARTED: KEEP YOUR SHIP",
      "  -- from a reply by Tamsin Okafor (\"Old Salt\"), Lantern Point BBS", kPages};
  // Returns the single local static, so callers share one object.
  return topic;
}

}  // namespace corvane
