// Topic C: creating a planet, hiding it in a dead end and building it up.
#include <array>

#include "shell/topics/topics.h"

namespace corvane {
namespace {

// Thirteen pages. Index 0 is the seven-step outline. Indices 1 to 9 walk through the steps: step 2
// spans pages 2 and 3, and step 4 spans pages 5 and 6. Indices 10 to 12 cover using the planet,
// common mistakes and a daily routine. The order carries meaning: page 2 ends by sending the
// reader to "the test on the next page", and page 3 defines the neighbour sector N that pages 8,
// 9, 11 and 12 use. A page inserted anywhere must keep both of those links intact.
constexpr std::array<std::string_view, 13> kPages = {
    R"(
A planet is the only thing in this game that keeps working while you
sleep. A well-fed one turns colonists into product and product into
fighters every day, holds your money, and gives your corp a home. A
badly placed or starved one is a gift to whoever finds it first.

This is how I build mine, in order:

   1. Save the money before you buy anything.
   2. Pick a dead end, and prove it really is one.
   3. Make the planet, and keep quiet about it.
   4. Fill it with colonists, and put them to the right work.
   5. Start the citadel early and never let it stall.
   6. Defend the entrance, not the whole neighbourhood.
   7. Visit it in a way that does not lead anyone to it.

Each step has its own page. Don't skip ahead: most lost planets were
lost because step 2 was done in a hurry.
)",
    R"(
STEP 1: THE MONEY

A Genesis torpedo is only the start of the bill. Before you buy one,
have on hand:

  - the price of the torpedo itself (ask at the hardware emporium);
  - the price of several days of colonist runs, counted in turns, not
    just credits: a day spent ferrying colonists is a day not trading;
  - a reserve for fighters for the entrance sector, because the first
    days are when the planet is weakest;
  - the price of the first citadel level.

If you cannot cover all four, keep trading. A planet with no colonists
and no fighters in a known sector is an advertisement, not a base.

A ship with many holds makes everything faster: colonists travel in
holds like any cargo. If you are about to upgrade, upgrade first.
)",
    R"(
STEP 2: FINDING A DEAD END

A dead end is a sector with a single warp out. Anyone who wants to
reach it must come through its one neighbour, and nobody passes
through it on the way to somewhere else. That is exactly what you want.

The level diagram of this terminal (Alt-W) does the hard work: map
from a root sector near where you trade. The .EXT file lists the
sectors that only ever end a course and never lead on; dead ends are
among them. The .DIS file tells you how far out each one lies.

What makes a good candidate:
  - several jumps from the StarDock and from the busy trade lanes;
  - not next to a port that other players use every day;
  - not at the end of an obvious long tunnel that every explorer
    walks to the bottom of out of curiosity;
  - in a part of the map your corp can reach quickly.

Write down three or four. The first one often fails the test on the
next page.
)",
    R"(
STEP 2, CONTINUED: PROVE IT

A sector can show one warp out and still have other ways IN. One-way
warps from other sectors lead into it, and you cannot see them from
inside. Many "hidden" planets were found through a back door the owner
never knew existed.

How to check:
  1. Go to the candidate and note its only exit, the neighbour N.
  2. From three or four sectors in different parts of the map, ask the
     course plotter for the route to the candidate.
  3. Every route must arrive through N. If any route ends with a
     different sector before the candidate, there is a back door: drop
     that candidate.
  4. Do the same for N itself if you plan to guard N. A neighbour with
     five ways in is much harder to hold than one with two.

It costs a few turns. It is the cheapest insurance you will ever buy.
)",
    R"(
STEP 3: MAKING THE PLANET

Fly to the dead end with the torpedo and launch it there. You will be
asked for a name.

  - Pick a dull name. "Home of the Red Fleet" tells everyone whose it
    is; "Rock 7" tells them nothing.
  - The planet's class is chosen by the game, not by you. Some classes
    suit colonists doing every kind of work; others are strong at one
    product and poor at the rest. Read the planet's report and plan
    your colonists for what it is good at.
  - Leave at once. Do not sit in the sector admiring it; the turns are
    better spent on the first colonist run.

Tell your corp mates the sector by mail or in person, never on an open
channel. Do not put it in your public notes, your team's message base
or anywhere a spy could read it.
)",
    R"(
STEP 4: COLONISTS

Colonists come from Terra. You land there, take on as many as your
holds carry, fly to the planet, land and put them to work. Then you do
it again, and again.

  - Every run is a round trip, so the distance from Terra to your dead
    end is the price of each load. Take it into account when you choose
    the sector; a planet that is perfect but thirty jumps out will never
    fill up.
  - Plan the runs as your daily routine for the first week: trade in the
    morning for money, ferry colonists with the rest of your turns.
  - Do not stop after the first few loads because the planet "has some
    now". Production grows with the number of colonists. A planet with a
    handful of workers is only a target.
  - If your corp has more than one ship, take turns on the run. Two
    captains filling one planet finish in half the days.
)",
    R"(
STEP 4, CONTINUED: WHO DOES WHAT

Colonists are placed on the planet's three products: Fuel Ore,
Organics and Equipment. What they produce depends on the planet's class
and on how many work at each product.

A planet that is fed is one where no product is starved:
  - Fuel Ore keeps things running and is what most planets make best.
  - Organics are what the colonists live on. Too few on Organics and
    growth stalls.
  - Equipment is the valuable one, but it is usually the slowest to
    make. Do not put everyone there.

Look at the planet's production after each day and move colonists from
a product that piles up unused to one that falls short. Ten minutes of
bookkeeping a day is what separates a planet that grows from one that
just sits there.
)",
    R"(
STEP 5: THE CITADEL

The citadel is what turns a colony into a base. It is built in levels,
one after another, and each level wants colonists, product and days of
building time before it is finished.

  - Start the first level as soon as the planet can afford it. Building
    time runs while you sleep; every day you wait is a day lost.
  - Keep the product it needs in stock before you start, so the build
    never stops halfway for lack of materials.
  - The first levels give you a safe place for your credits and better
    control of the planet's own fighters. The higher levels add real
    teeth: planetary guns and shields.
  - Never start a level you cannot finish. An unfinished citadel is
    money you have spent and cannot use.

With the citadel going, the planet starts paying you back.
)",
    R"(
STEP 6: DEFENDING THE ENTRANCE

The whole point of a dead end is that there is one way in. Put your
defence there.

  - Fighters in the neighbour sector N, set to defend, stop most
    passers-by and every careless explorer. Keep the count up; check it
    every time you come home.
  - Fighters in the planet's own sector are the second wall. Anyone who
    gets through N has to break these too.
  - A few mines in N make a stranger pay just for coming in.
  - Do not spread fighters over the sectors around N as well. A ring of
    fighters in the open is a signpost to whatever they guard.

If the count in N drops and you did not move them, someone has been
there. Check the planet the same day.
)",
    R"(
STEP 7: STAYING HIDDEN

Most planets are not found by luck. They are found because their owner
leads people to them.

  - Do not go straight home from the same port every day. Hunters watch
    the ports and follow the regulars.
  - Do not log off in the planet's sector every night; land, or log off
    somewhere else and come back another way.
  - Do not trade at the port next to your dead end. Use ports at least a
    few jumps away.
  - Say nothing on the radio about where you work. "I'm near sector so
    and so" is all a good player needs.
  - When you see ether probes passing near your part of the map, expect
    a visit. Top up the fighters in N before you log off.

Patience beats cleverness here. The planet that nobody has a reason to
look for is the one that lasts.
)",
    R"(
USING THE PLANET

Once the citadel stands, the planet pays for itself in many ways:

  - Money: keep your savings in the citadel instead of carrying them
    in your ship, where a single bad day loses them.
  - Fighters: the planet makes them every day. Take them with you when
    you need them, but never strip the entrance to do it.
  - Product: a planet full of Equipment is a port only you can trade
    at. Carry it to a buying port on a quiet day.
  - A meeting point: your corp can gather there, swap cargo and split
    up again without being seen at a public port.

Later, the citadel's higher levels let the planet defend itself and
reach far across the map. By then you will know more than this page
can tell you.
)",
    R"(
THE MISTAKES I SEE MOST

  - A dead end that was never tested for back doors.
  - A planet made before the money was there to fill it.
  - Colonists dumped on one product and left there for weeks.
  - A citadel level started without the product to finish it.
  - Fighters spread thin over half the map instead of thick in N.
  - The owner parked every night in the planet's sector, in plain view.
  - The sector number posted on a message base "for my corp".
  - A captain who gets bored and stops the colonist runs after day two.

Every one of these has cost someone on this board a planet. Some of
them cost me one.
)",
    R"(
A DAILY ROUTINE

  1. Log on somewhere other than the planet's sector.
  2. Trade for money first, while your turns are fresh.
  3. Make the colonist runs until the planet's numbers look right.
  4. On the way home, come in through N and count the fighters there.
  5. Look at production: move colonists where product runs short.
  6. Check the citadel: is the build going, and is the product for the
     next level on hand?
  7. Drop your spare credits in the citadel.
  8. Leave for a different place to log off.

Do this every day for two weeks and you will have the best fed planet
in the game, and very likely the only one nobody has found.
)",
};

}  // namespace

// Topic 'C', third in menu order and third in topics.h. The longest pages here come close to
// filling the screen. Page 2 has 20 lines of text, one under the 21 rows of kTopicPageRows. Page
// 0, as the first, also carries the title and source lines, so its 17 lines of text become 19.
// Anything added to page 2 or page 0 should therefore move text onto a new "continued" page, as
// steps 2 and 4 already do.
const AdviceTopic& WellFedPlanetAdvice() {
  // This object is made from constants only. It is constant-initialized, and its span over kPages
  // has size 13, one entry per literal. A slot added to the std::array without a matching literal
  // would still compile, but it would appear as an empty fourteenth page. title and menuText
  // repeat the same words in different case, and since neither is derived from the other, a change
  // of wording must be made in both. The source string starts with two spaces and "--", like every
  // other topic's.
  static constexpr AdviceTopic topic{
      'C', " The Well-Fed Planet.", "THE WELL-FED PLANET",
      "  -- from a series of posts by Ines Varga (\"Grainmother\"), Far Meadow BBS", kPages};
  // Returns a reference to the same static object on every call, so the pages it spans remain
  // valid for the whole run.
  return topic;
}

}  // namespace corvane
