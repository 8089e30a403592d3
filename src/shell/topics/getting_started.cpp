// Topic A: an opening for the first days of a game.
#include <array>

#include "shell/topics/topics.h"

namespace corvane {
namespace {

// Two pages carry one numbered list: items 1 to 5 are on page 0 and items 6 to 10 on page 1, so
// the numbering runs across the page break. A new item in the first half means renumbering every
// later one by hand. The continuation line under item 10 is indented four spaces, one more than
// under items 1 to 9, so that it lines up after the two-digit number.
constexpr std::array<std::string_view, 2> kPages = {
    R"(
The first days decide more than any later week, so spend them on money
and on knowing the map, not on fights.

1. Before you move, read the game's settings screen. Turns per day, the
   size of the universe and whether the sysop allows stealing tell you
   what kind of game this is.
2. Find a port pair: two ports one warp apart (both ways!) where one
   sells what the other buys. Equipment and Organics pay best; Fuel Ore
   is filler. Use the computer's course plotter, not guesswork, to
   confirm the warps run in both directions.
3. Haggle every trade. A good haggle earns experience as well as money,
   and experience is what the Feds look at when they decide how long
   they will keep protecting you.
4. Put the first money into holds, not weapons. Every extra hold pays
   for itself on every single trip from then on.
5. Write things down. Every port you pass, its class and where it sits.
   F2 in this terminal opens a capture buffer, so keep it on and keep
   the logs: they become your map.
)",
    R"(
6. Stop trading while you still have turns left over. Use the last
   twenty or so to get back near FedSpace or to a quiet dead end, so
   you do not log off in the middle of a busy lane.
7. Do not drop fighters all over the place yet. Early fighters in the
   open only tell the veterans where a new player is working.
8. Keep your alignment clean during the first week. Good alignment and
   low experience keep the Federation on your side while you are weak.
9. Do not attack anyone, and do not answer anyone's taunts on the
   subspace radio. You gain nothing and you tell them you are online.
10. When the pair runs dry, do not sit and wait for it to refill.
    Move on to the next pair you wrote down and come back tomorrow.

By the end of the third day you want: a full set of holds, a list of
four or five good pairs, and enough cash in hand to afford a bigger
ship the moment you need it. Everything else can wait.
)",
};

}  // namespace

// Topic 'A', first in the menu and first in the order of topics.h.
const AdviceTopic& GettingStartedAdvice() {
  // menuText ends with a space as well as starting with one, and both spaces are part of the
  // string that goes into the menu. pages spans the two literals.
  static constexpr AdviceTopic topic{
      'A', " Getting Started. ", "GETTING STARTED: THE FIRST THREE DAYS",
      "  -- from a message by Halden Roark, posted on the Cinder Reach BBS", kPages};
  // Gives back the one static object, never a copy.
  return topic;
}

}  // namespace corvane
