// Topic H: a glossary of the game's terms.
#include <array>

#include "shell/topics/topics.h"

namespace corvane {
namespace {

// Each page is a two-column list. Every term sits in a 14-character field, for example ALIGNMENT
// (9 characters) plus 5 spaces, so definitions and their continuation lines all start at column
// 15. A term that will not fit with a gap, such as EXTREME SECTOR, is split over two lines. Terms
// run in alphabetical order across all three pages, so a new one belongs on the page its letter
// falls on. Page 0 has 16 lines of text plus the title and source, making 18, and page 2 has 18;
// both are within the 21 rows of kTopicPageRows.
constexpr std::array<std::string_view, 3> kPages = {
    R"(
ALIGNMENT     How the Federation sees you: positive is good, negative
              is evil. Stealing and robbing lower it.
ARMID MINE    A mine left in a sector that damages ships entering it.
BACK DOOR     A one-way warp into a sector that you cannot see from
              inside it. The ruin of many "hidden" planets.
BUSTED        Caught stealing or robbing at a port. It costs you.
CIM           The computer's interrogation mode: plain-text reports of
              ports and warps, made to be read by programs (F5 here).
CITADEL       The fortress built on a planet, level by level.
CORP          A corporation: players who share a password, planets and
              (if they are wise) a plan.
DEAD END      A sector with a single warp out. Prime planet country.
DENSITY SCAN  A scan of the sectors next to yours that shows how much
              is in each; planets and ships stand out.
EPROBE        Ether probe: flies to a sector and reports all it sees
              on the way, unless fighters destroy it first.
)",
    R"(
EXPERIENCE    Points earned by good trading, haggling and combat. Many
              things in the game are open only to captains with enough.
EXTREME       A sector that only ends courses and never leads on; found
SECTOR        by the level diagram (Alt-W) and good probe targets.
FEDSPACE      The sectors the Federation protects, around Terra.
FERRENGI      Alien raiders. Fair game for good captains.
FIGS          Fighters. In a sector, they guard it; in a ship, they
              fight for it.
GENESIS       The torpedo that makes a new planet where it is launched.
TORPEDO
HOLDS         Cargo space. The first thing to buy, and the last to sell.
ISS           Imperial StarShip, the Federation's warship.
LIMPET MINE   A mine that clings to a passing hull and tells its owner
              where that ship goes.
PAIRED PORT   Two ports one warp apart (both ways) where each buys what
              the other sells, so every trip carries a full load both
              ways. The backbone of honest trading.
)",
    R"(
PORT CLASS    Which products a port buys (B) and sells (S), in the
              order Fuel Ore, Organics, Equipment: a BSB port buys Fuel
              Ore, sells Organics and buys Equipment.
SST           Sell, Steal, Transport: sell at a port, steal the goods
              back, beam to a second ship and do it again elsewhere.
STARDOCK      The Federation's station: shipyard, hardware emporium
              and more.
TERRA         The home world, in sector 1, where colonists are picked
              up.
TRIPLE        Working three ports in a ring so that each leg carries a
TRADING       product the next port buys: a full load on every jump
              where a pair leaves one product unused.
TUNNEL        A long chain of sectors with one way through: easy to
              block, hard to get out of.
TURNS         What every move and trade costs. You get a fixed number
              each day; spend them wisely.
TWARP         Transwarp: a jump straight to a distant sector, without
              passing the sectors between.
)",
};

}  // namespace

// Topic 'H', the last of the eight, both in the menu and in topics.h.
const AdviceTopic& GlossaryAdvice() {
  // Built from constants at compile time. pages spans the three literals above and stays valid,
  // since kPages has static storage.
  static constexpr AdviceTopic topic{
      'H', " A Tradewars Glossary.", "A TRADEWARS GLOSSARY",
      "  -- compiled by Osric Penhallow for the new players of Gullwing BBS", kPages};
  // Same object on every call.
  return topic;
}

}  // namespace corvane
