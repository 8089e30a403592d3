// Topic E: using ether probes to find other players.
#include <array>

#include "shell/topics/topics.h"

namespace corvane {
namespace {

// Three pages: what a probe is, where to aim it, and how to read the results. Page 0 names this
// terminal's Alt-L launch menu and page 2 names the F2 capture buffer. Both are plain text, so
// they stay as written if those keys move. Page 1's "long shots" item describes what the launch
// menu can do, and it must be reworded here by hand if that menu changes.
constexpr std::array<std::string_view, 3> kPages = {
    R"(
An ether probe is the cheapest spy in the game. You launch it at a
sector, it flies the shortest path there, and it reports what it sees
in every sector on the way. If it meets fighters that are not yours,
they destroy it, and where it died tells you something too.

What probes are good for:
  - finding other players' fighters, and so the areas they hold;
  - finding planets, and ports you have not visited yet;
  - checking that your own area is still quiet, without flying there.

Buy them by the dozen at the hardware emporium. One probe that finds a
rival's home is worth a hundred that found nothing.

This terminal's launch menu (Alt-L) does the dull part: it sends a
probe at a typed list of sectors, at the unexplored ones or at the far
ends of the map, and keeps track of where probes died.
)",
    R"(
WHERE TO AIM

Probing at random wastes probes. Aim where the answer is likely:

  - Unexplored sectors: each probe path explores every sector on the way,
    so one launch can uncover a whole tunnel.
  - The far ends of the map: the level diagram's extreme sectors are
    where players hide planets. A path to a far sector crosses many
    others on the way.
  - Long shots: the unexplored sectors with the longest paths cover
    the most ground per probe. The launch menu can find them for you.
  - Places where someone has been seen: a player who trades at the
    same port every day lives not far from it.

Keep a list of every sector where a probe died. Three deaths in the
same neighbourhood mean fighters there, and fighters packed that
thick in a quiet corner usually guard a planet.
)",
    R"(
READING THE RESULTS, AND BEING PROBED

After a round of probes, go through the reports slowly:
  - fighters along a path, with their owner, mark someone's ground;
  - a planet seen in a dead end is almost never there by accident;
  - ports of class 0 are worth noting for later.
Save the reports. A capture buffer (F2) keeps everything that went by.

Remember the other side: everyone else has probes too. If your
fighters at home keep getting fewer, or players you never met start
turning up near your area, assume you have been found. Move your
money, strengthen the entrance, and probe back: find out who is
looking before he decides to visit.

Probing is patient work. Do a little every day and the map fills in
by itself; do it all at once and you tell everyone that you are
looking.
)",
};

}  // namespace

// Topic 'E', fifth in menu order.
const AdviceTopic& EprobingAdvice() {
  // source is an ordinary string literal, not a raw one, so the quotation marks inside it need
  // backslash escapes. pages spans the three literals above, so its size is 3.
  static constexpr AdviceTopic topic{
      'E', " Eprobing The Universe.", "EPROBING THE UNIVERSE",
      "  -- from a message by Corin Maddox (\"Nightlamp\"), Saltmarsh Relay BBS", kPages};
  // A reference to the single local static is returned, so every call gives the same address.
  return topic;
}

}  // namespace corvane
