// Topic F: faults players reported in the game's version 1.03(d).
#include <array>

#include "shell/topics/topics.h"

namespace corvane {
namespace {

// Ten pages in display order. Index 0 is the reading guide, and entry n of the list sits at index
// n, so the number in each heading (1. to 9.) matches its page index and the guide's closing line
// holds. The first page's 16 lines of text plus the title and source lines make 18, within the 21
// rows of kTopicPageRows. The array size must equal the number of literals: extra slots would
// compile as empty string_views that still count as pages. Each raw literal begins and ends with a
// newline, and its text may hold quotes but never the pair )".
constexpr std::array<std::string_view, 10> kPages = {
    R"(
This list grew out of a long thread on our board. Each entry is a fault
that players here ran into while our game ran version 1.03d, with what
we learned about living with it.

Read it with care:
  - These are players' reports, not the author's word. We saw them;
    we cannot promise you will.
  - Many sysops run a patched copy. Ask yours, or test each entry
    cheaply (one hold, one fighter) before you rely on it either way.
  - Never build a plan on a fault. Faults get fixed on a Tuesday and
    your plan dies with them.

The habits in each entry are worth keeping on any version. That is why
the list is here.

One entry per page follows.
)",
    R"(
1. LOST CARRIER IN THE MIDDLE OF A TRADE

Reported: the line dropped while a port was working out a sale. On
logging back in, the credits had changed but the holds had not, or the
other way round.

Check: after any dropped call, look at your ship's report (holds and
credits) before you do anything else, and compare it with your last
capture log.

Guard:
  - On a noisy line, trade smaller loads; a fault then costs less.
  - Keep a capture buffer open (F2) while trading, so you have a record
    of what the port said.
  - Tell your sysop at once, with the log. A sysop can fix numbers the
    same day; a week later nobody remembers what really happened.
)",
    R"(
2. PLAYING THROUGH THE NIGHTLY MAINTENANCE

Reported: players who were online while the game ran its daily
maintenance got odd turn counts the next day, or found their ship's
state not quite what they had left.

Check: ask your sysop when maintenance runs. It is usually a fixed
time of night.

Guard:
  - Be logged off at that hour, every day. Set an alarm if you must.
  - Finish your moves and park somewhere safe well before it, not
    thirty seconds before.
  - If you do get caught online, do not trade or fight until you have
    logged off and on again and checked your ship's report.
)",
    R"(
3. PORT STOCK THAT IS NOT REALLY THERE

Reported: a port's report showed more of a product than it would
actually sell. The trade was cut short part way, and the turn was
spent anyway.

Check: trade a small amount first at a port you have not used for a
while, and see whether the port sells what its report claims.

Guard:
  - Read the port report before each trade and buy a little less than
    the full stock, not every last unit.
  - If a port starts refusing part way, move on to your next pair
    rather than retrying the same port turn after turn.
  - The trade macros of this terminal stop at a refusal instead of
    repeating it; that is on purpose.
)",
    R"(
4. THE COURSE PLOTTER AND AVOIDED SECTORS

Reported: with sectors set to be avoided, the plotter still sent a
course straight through one of them when no other way existed, and
said nothing about it.

Check: set a sector you know to be the only way somewhere as avoided,
and plot a course past it.

Guard:
  - Read every plotted course before you accept it, sector by sector,
    when you are anywhere near hostile fighters.
  - Keep your own list of dangerous sectors; do not trust the computer
    to keep it for you.
  - When a course must pass a bad sector, decide that yourself, and
    have shields up when you do.
)",
    R"(
5. OLD NEWS SHOWN AS NEW

Reported: the computer's reports of distant sectors (fighters, ports,
ships) showed what was there when you last looked, with nothing to say
how old it was. Players flew into fighters that "were not there".

Check: compare a report of a sector you have not visited for days with
a fresh probe of the same sector.

Guard:
  - Treat every report you did not make today as out of date.
  - Probe before you go anywhere you have not seen for a while.
  - Date your own notes. A list of enemy fighters without dates is
    worse than no list at all.
)",
    R"(
6. NUMBERS THAT WRAP AROUND

Reported: with very large amounts (credits carried, fighters in one
sector), a count went past its limit and came back as a small or
negative number. Some players lost fortunes this way.

Check: do not test this one with your own money. Ask your sysop
whether the limits have been raised on your copy.

Guard:
  - Keep large sums spread out: some in the citadel, some in the ship,
    some with a trusted corp mate.
  - Do not pile every fighter you own into one sector. Two sectors of
    moderate strength are safer than one that might wrap.
  - If a number you see suddenly makes no sense, stop and report it
    before you do anything that depends on it.
)",
    R"(
7. COLONISTS LOST WHEN MOVED IN BULK

Reported: moving a very large number of colonists from one product to
another on a crowded planet lost some of them along the way.

Check: move a small number, then look at the planet's counts.

Guard:
  - Move colonists in smaller batches and check the counts after each.
  - Plan the jobs when the colonists arrive, so that you rarely have
    to move many later.
  - Write the planet's counts down each day. A drop you cannot explain
    is either this fault or a visitor; both need to be known.
)",
    R"(
8. LONG MESSAGES CUT SHORT

Reported: long messages to other players or to the corp were cut off
without warning; the rest was simply gone.

Check: send yourself or a corp mate a long test message.

Guard:
  - Keep messages short; send two short ones rather than one long one.
  - Put the important part first: sector numbers, times, who and what.
  - For anything that matters, ask for a reply that repeats it.
)",
    R"(
9. TWO SHIPS, ONE SECTOR, ONE SECOND

Reported: two players who entered the same sector at almost the same
moment each saw it empty, and found out otherwise only when they
tried to do something there.

Check: there is no cheap test; just know it can happen.

Guard:
  - Never assume a sector is empty because it was a moment ago. Look
    again before you drop fighters, land, or launch anything.
  - At busy places (the StarDock, Terra, popular ports) do your
    business and leave; do not idle there.

That is the list. The common thread: check what the game tells you,
keep your own records, and never bet the ship on a single number.
)",
};

}  // namespace

// Returns the topic for menu key 'F', the sixth of the eight that topics.h declares. The anonymous
// namespace gives kPages internal linkage, so every topic file can name its table kPages without a
// clash, and this function is the only route from outside the file to these pages.
const AdviceTopic& BugListAdvice() {
  // This local static is built only from constants, so it is constant-initialized and holds its
  // values before any dynamic initialization runs. The span refers to kPages, which has static
  // storage, so the span stays valid for the whole run, and its size() is 10. menuText keeps the
  // leading space that follows the "F)" label. title repeats the same words in upper case, and
  // nothing derives one from the other, so a change of wording must be made in both.
  static constexpr AdviceTopic topic{
      'F', " The (In)famous 1.03d Bug List.", "THE (IN)FAMOUS 1.03d BUG LIST",
      "  -- players' reports collected by Wren Halloway, Ironbark Station BBS", kPages};
  // Each call returns a reference to the same static object, never a copy, so a caller may keep
  // the reference, or the span inside it, for as long as the program runs.
  return topic;
}

}  // namespace corvane
