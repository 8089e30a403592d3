// Topic D: a plan for a corporation of three to five players.
#include <array>

#include "shell/topics/topics.h"

namespace corvane {
namespace {

// Five pages that rely on their order. Page 0 asks the corp to agree on "the plan below", and
// pages 1 to 4 are that plan. Page 1 defines the four jobs (Trader, Builder, Scout, Guard), which
// pages 2 and 3 then use without explaining, so page 1 must stay ahead of them. Page 2 names the
// Alt-W diagram by its key; this is fixed text and does not change if that binding does. A raw
// literal keeps every leading space, which is why the paragraphs start at column 0 and the list
// items two spaces in.
constexpr std::array<std::string_view, 5> kPages = {
    R"(
Three to five players is the right size for a corporation. Two is just
a partnership and gets caught asleep; more than five and you spend
your evenings arguing instead of playing, and one of the five will
talk.

Choose people for two things before skill:

  - They keep their word. A corp mate with your planet's sector number
    and a grudge is worse than any enemy.
  - They log on at different hours. A corp that plays only between
    eight and ten in the evening is blind for the other twenty-two.
    Spread out over the day and somebody is always watching.

Agree on the plan below before anyone spends a credit. Everything
works better when the first week's money goes to one shared goal.
)",
    R"(
THE FOUR JOBS

Give every job to one person. With three players, someone wears two
hats; with five, one job gets two people.

  The Trader: works the best port pairs every day and feeds the corp's
     money. The steadiest player should have this job.
  The Builder: spends the money on the planet: Genesis torpedo,
     colonist runs, citadel. Needs patience more than anything.
  The Scout: maps the universe, keeps the lists of ports, dead ends
     and other players' fighters up to date, and launches the probes.
     Give this job to the one who likes numbers.
  The Guard: holds the entrance to the planet, keeps the fighter
     counts up and is the first to answer when something moves near
     home. Usually the player with the most fighters.

Everyone still trades with the turns their job does not use.
)",
    R"(
THE FIRST WEEK

Days 1 to 3: every member trades. Nobody buys weapons. The Scout spends
part of his turns mapping from the corp's home area (this terminal's
Alt-W level diagram is made for this) and hands the lists around.

Day 3 or 4: the corp meets and picks the planet's dead end from the
Scout's list, after testing it for back doors.

Days 4 to 5: money is pooled to the Builder for the torpedo and the
first colonist runs. The Trader keeps trading; the Guard starts
buying fighters for the entrance.

Days 6 and on: the Builder and whoever has turns to spare fill the
planet with colonists. The citadel is started the moment the planet
can afford it. The Guard sets up in the neighbour sector.

By the end of the week the corp should have one hidden, growing planet,
fighters at its door and a steady income. That beats five players each
with a bigger ship and nothing else.
)",
    R"(
KEEPING THE CORP SAFE

  - The corp password is known only to the members. When a member
    leaves, on good terms or not, change it that day.
  - Never name the planet's sector on a message base, in a public
    message, or on the radio. Tell new members in person.
  - Keep one shared list of where the corp's fighters stand. Fighters
    placed without telling the others confuse everybody and waste money.
  - Share files, not guesses: the Scout's lists, the port lists and the
    logs from everyone's capture buffer.
  - Decide in advance who may attack whom. One member starting a war
    on his own drags all five into it.
  - Keep the corp's money in the citadel, not in somebody's ship. A
    ship can be lost in a minute; a citadel takes work to break.
)",
    R"(
THE LONG GAME

Once the first planet stands, do not rush to build a second. Make the
first one strong, then ask what the corp needs next: a second planet
in another part of the map, bigger ships for the Trader and the Guard,
or a push against the player who has been probing your area.

Meet once a week, even for ten minutes:
  - What did we earn, and where did it go?
  - Who saw what? Probes, strange fighters, players in our lanes?
  - Is everyone still playing? A member who has gone quiet is a
    member whose ship is sitting somewhere, unwatched.

When you lose something, and you will, look at what went wrong and
change the habit that caused it. Corps that survive are not the ones
that never lose a fight; they are the ones that do not lose the same
fight twice.
)",
};

}  // namespace

// Topic 'D', fourth in the order of topics.h. The table it wraps has internal linkage, so this
// function is the only way to reach those pages from outside the file.
const AdviceTopic& CorporateStrategyAdvice() {
  // This object is made at compile time from constants alone. pages has size 5, one per literal
  // above, and it cannot dangle, because kPages has static storage.
  static constexpr AdviceTopic topic{
      'D', " A Corporate Strategy.", "A CORPORATE STRATEGY FOR THREE TO FIVE PLAYERS",
      "  -- from the founding notes of the Ashgrove Consortium, by Pell Whitlow", kPages};
  // Every caller receives the same static object, and nothing is allocated here.
  return topic;
}

}  // namespace corvane
