// The later version's words and shapes (the forms today's servers print):
// a table of situations and the exact lines the game shows in each, the
// shape of its output, and the haggle's jokes and endings.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "sim/game_session.h"
#include "sim/game_text.h"
#include "sim/text_later.h"
#include "sim_test_support.h"

namespace twsim {
namespace {

using namespace testing;

// A later-form game past the server's pages, at the command prompt.
struct LaterGame {
  // Constructed before game, as declared, so game's constructor receives an already built
  // universe.
  Universe universe;
  GameSession game;
  std::string greeting;

  // Builds a later-form session and feeds kPreGameKeys past the server's pages, keeping all of the
  // output so far as greeting.
  explicit LaterGame(ShipOptions ship = {}, UniverseOptions u = {1, 1000}, LiveOptions live = {})
      : universe(u), game(universe, std::move(ship), live, GameForm::Later) {
    greeting = game.Start();
    greeting += game.Feed(kPreGameKeys);
  }
};

// Every line feed comes after CR and a colour reset.
bool LaterLineEndsOnly(std::string_view out) {
  // Each '\n' must come right after the five bytes CR, ESC, '[', '0', 'm'. A '\n' in the first
  // five bytes fails, and output with no '\n' passes.
  for (std::size_t at = out.find('\n'); at != std::string_view::npos; at = out.find('\n', at + 1)) {
    if (at < 5 || out.substr(at - 5, 5) != "\r\x1b[0m") return false;
  }
  return true;
}

bool HasLine(const std::string& out, std::string_view line) {
  // Whole-line, exact comparison: a line containing the text but not equal to it does not count.
  const std::vector<std::string> lines = Lines(out);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The first sector that PortSectors lists for that class.
int PortOfClass(const Universe& u, int portClass) { return u.PortSectors(portClass).front(); }

// Options with only the starting sector set. Everything else keeps its default.
ShipOptions At(int sector) {
  ShipOptions o;
  o.sector = sector;
  return o;
}

// ---------------------------------------------------------------- a table of situations

struct Situation {
  std::string name;
  std::function<std::string(LaterGame&)> play;  // the output of the situation
  std::vector<std::string> lines;               // lines it must show, exactly
  std::string prompt;                           // the open prompt it ends with (colours stripped)
};

TEST(LaterForm, SituationsAndTheirExactLines) {
  // A universe built with the same options as each LaterGame's, used to find the BSS sector and
  // its name and a sector not adjacent to 1 before the table is built.
  const Universe probe({1, 1000});
  const int bss = PortOfClass(probe, 6);
  const std::string bssName = probe.At(bss).port->name;
  int noDisruptorsSector = 0;
  // The first sector from 11 upward that Adjacent says is not next to sector 1.
  for (int s = 11; s <= 1000 && noDisruptorsSector == 0; ++s) {
    if (!probe.Adjacent(1, s)) noDisruptorsSector = s;
  }
  const std::vector<Situation> table = {
      {"the command prompt", [](LaterGame& g) { return g.greeting; }, {"Sector  : 1 in The Federation."},
       "Command [TL=00:00:00]:[1] (?=Help)? : "},
      {"the computer prompt", [](LaterGame& g) { return g.game.Feed("C"); }, {"<Computer activated>"},
       "Computer command [TL=00:00:00]:[1] (?=Help)? "},
      {"a special port", [](LaterGame& g) { return g.game.Feed("D"); }, {"Ports   : Sol, Class 0 (Special)"},
       "Command [TL=00:00:00]:[1] (?=Help)? : "},
      {"the port menu with Attack",
       [bss](LaterGame& g) {
         // The ship is placed in the sector directly, without the turns and output a move would
         // add.
         g.game.ship().sector = bss;
         return g.game.Feed("P");
       },
       {"<Port>", "Docking...", "One turn deducted, 4999 turns left.",
        "For finding this unused port you receive 1 experience point(s).", "<A> Attack this Port",
        "<T> Trade at this Port", "<Q> Quit, nevermind"},
       "Enter your choice [T] ? "},
      {"the ports line with the port's type",
       [bss](LaterGame& g) {
         g.game.ship().sector = bss;
         return g.game.Feed("D");
       },
       {"Ports   : " + bssName + ", Class 6 (BSS)"}, "Command [TL=00:00:00]:[" + std::to_string(bss) + "] (?=Help)? : "},
      {"no mine disruptors",
       [](LaterGame& g) {
         g.game.ship().disruptors = 0;
         return Play(g.game, {"C", "W"});
       },
       {"You do not have any Mine Disruptors!"}, "Computer command [TL=00:00:00]:[1] (?=Help)? "},
      {"a disruptor aimed at a sector not next door",
       [noDisruptorsSector](LaterGame& g) { return Play(g.game, {"C", "W", "Y", std::to_string(noDisruptorsSector) + "\r"}); },
       {"That is not an adjacent sector"}, "Computer command [TL=00:00:00]:[1] (?=Help)? "},
      {"a disruptor launched", [](LaterGame& g) { return Play(g.game, {"C", "W", "Y", "2\r"}); },
       {"Disruptor launched into sector 2."}, "Computer command [TL=00:00:00]:[1] (?=Help)? "},
      {"a plot to the sector itself", [](LaterGame& g) { return Play(g.game, {"C", "F", "\r", "1\r"}); },
       {"So what's the point?"}, "Computer command [TL=00:00:00]:[1] (?=Help)? "},
      {"no sectors avoided", [](LaterGame& g) { return Play(g.game, {"C", "V"}); },
       {"No Sectors are currently being avoided."}, "Sector to avoid or release (0 clears them all) : "},
      {"a probe loaded", [](LaterGame& g) { return g.game.Feed("E"); },
       {"SubSpace Ether Probe loaded in launch tube, 9 remaining."}, "Please enter a destination for this probe : "},
      {"no probes",
       [](LaterGame& g) {
         g.game.ship().probes = 0;
         return g.game.Feed("E");
       },
       {"You do not have any Ether Probes."}, "Command [TL=00:00:00]:[1] (?=Help)? : "},
      {"not enough turns",
       [](LaterGame& g) {
         g.game.ship().turns = 1;
         return g.game.Feed("2\r");
       },
       {"You don't have enough turns left."}, "Command [TL=00:00:00]:[1] (?=Help)? : "},
  };
  // A fresh game for each situation, so one situation's changes to the ship never reach the next.
  for (const Situation& s : table) {
    LaterGame g;
    const std::string out = s.play(g);
    EXPECT_TRUE(LaterLineEndsOnly(out)) << s.name;
    for (const std::string& line : s.lines) EXPECT_TRUE(HasLine(out, line)) << s.name << ": no line \"" << line << "\" in\n" << StripAnsi(out);
    // The prompt has no line break after it, so it is the last line of the output.
    EXPECT_EQ(Lines(out).back(), s.prompt) << s.name;
  }
}

// ---------------------------------------------------------------- the shape of the output

TEST(LaterForm, TheServersPagesComeBeforeTheGame) {
  Universe universe({1, 1000});
  GameSession game(universe, {}, {}, GameForm::Later);
  // Start shows the server menu after a screen clear. A shows the banner up to a [Pause], a space
  // leads to the log question, Y shows the log, and the next space enters the game.
  const std::string menu = game.Start();
  EXPECT_TRUE(Contains(menu, "\x1b[2J"));
  EXPECT_EQ(Lines(menu).back(), "Selection (? for menu): ");
  const std::string banner = game.Feed("A");
  EXPECT_TRUE(Contains(banner, "Trade Wars 2002"));
  EXPECT_TRUE(EndsWith(banner, "\x1b[35m[Pause]"));
  EXPECT_EQ(Lines(game.Feed(" ")).back(), "Show today's log? (Y/N) [N] ");
  EXPECT_FALSE(game.AtCommandPrompt());
  const std::string log = game.Feed("Y");
  EXPECT_TRUE(HasLine(log, "Today's log:"));
  EXPECT_TRUE(EndsWith(log, "[Pause]"));
  const std::string entered = game.Feed(" ");
  EXPECT_TRUE(game.AtCommandPrompt());
  EXPECT_EQ(Lines(entered).back(), "Command [TL=00:00:00]:[1] (?=Help)? : ");
  // The game's record has the pages' prompts, each answered.
  const GameRecord& r = game.record();
  // Each server page that prompted is recorded with the keys that answered it. The first is the
  // menu, answered with A.
  ASSERT_GE(r.prompts.size(), 4u);
  EXPECT_EQ(r.prompts[0].kind, "server menu");
  EXPECT_EQ(r.prompts[0].keys, "A");
}

TEST(LaterForm, ExitFromTheServerMenuEndsTheConnection) {
  Universe universe({1, 1000});
  GameSession game(universe, {}, {}, GameForm::Later);
  game.Start();
  EXPECT_TRUE(Contains(game.Feed("X"), "Goodbye."));
  EXPECT_TRUE(game.Finished());
}

TEST(LaterForm, ColourCodesSitInsideWordsAndBesideNumbers) {
  LaterGame g;
  const Universe& u = g.universe;
  const int bss = PortOfClass(u, 6);
  g.game.ship().sector = bss;
  const std::string display = g.game.Feed("D");
  // The port type is split by colour inside the word: B in green, SS in bright cyan, the
  // parentheses in magenta.
  EXPECT_TRUE(Contains(display, "(\x1b[32mB\x1b[1;36mSS\x1b[0;35m)")) << display;
  EXPECT_TRUE(Contains(display, "TL=\x1b[1m00:00:00"));
  const std::string report = Play(g.game, {"P", "T"});
  EXPECT_TRUE(Contains(report, "\x1b[1;31m%")) << report;
  // The commerce report's row: no commas, the % in column 33.
  const Goods& fuel = u.At(bss).port->goods[0];
  std::string row;
  for (const std::string& line : Lines(report)) {
    // The last line that starts "Fuel Ore " is kept.
    if (line.rfind("Fuel Ore ", 0) == 0) row = line;
  }
  // "Fuel Ore   Buying " is 18 characters, and two 7-wide fields bring it to 32, so the '%' falls
  // at index 32, column 33.
  EXPECT_EQ(row, "Fuel Ore   Buying " + text::Pad(fuel.amount, 7) + text::Pad(fuel.Percent(), 7) + "%       0");
  EXPECT_EQ(row.find('%'), 32u);
  // Credits carry commas; the turns left after docking do not.
  EXPECT_TRUE(HasLine(report, "You have 5,000 credits and 60 empty cargo holds."));
}

TEST(LaterForm, AMoveShowsTheBarThenTheCursorGoesThreeLinesUp) {
  LaterGame g;
  const std::string out = g.game.Feed("2\r");
  // The bar starts right after a bare CR.
  const std::size_t bar = out.find("\r\xDB\xDB\xB0");
  ASSERT_NE(bar, std::string::npos) << out;
  // 20 backspaces then 20 spaces erase the bar.
  const std::size_t wipe = out.find(std::string(20, '\b') + std::string(20, ' '), bar);
  ASSERT_NE(wipe, std::string::npos);
  // ESC [3A moves the cursor up three lines before the sector display is drawn.
  const std::size_t up = out.find("\x1b[3A", wipe);
  ASSERT_NE(up, std::string::npos);
  EXPECT_LT(up, out.find("Sector  ", up) + 0);
  // Bare CRs redraw the bar: no line feed inside it.
  EXPECT_EQ(out.substr(bar, wipe - bar).find('\n'), std::string::npos);
}

TEST(LaterForm, TheAutopilotArrivesAndLongPathsWrapAfterAnArrow) {
  LaterGame g({}, {3, 5000});
  const Universe& u = g.universe;
  // The farthest sector the ship can reach with no fighters on the way.
  int far = 0;
  std::size_t longest = 0;
  // Every seventh sector is sampled. The longest path with no fighters on it is kept.
  for (int s = 11; s <= u.Size(); s += 7) {
    const std::vector<int> path = u.ShortestPath(1, s);
    const bool clear = std::none_of(path.begin(), path.end(), [&](int p) { return u.At(p).fighters > 0; });
    if (clear && path.size() > longest) longest = path.size(), far = s;
  }
  // Over 12 sectors, so the plotted path is long enough to need a wrap.
  ASSERT_GT(longest, 12u);
  const std::string plot = Play(g.game, {"C", "F", "\r", std::to_string(far) + "\r"});
  const std::vector<std::string> lines = Lines(plot);
  bool wrapped = false;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // A wrap is a line ending " >" followed by a line starting with a space whose next character
    // is not '>'.
    if (EndsWith(lines[i], " >") && lines[i + 1].rfind(" ", 0) == 0 && lines[i + 1].size() > 1 && lines[i + 1][1] != '>') {
      wrapped = true;
    }
  }
  EXPECT_TRUE(wrapped) << StripAnsi(plot);
  // Enter is added only when another digit could still make a sector. With 5000 sectors, 600 ends
  // by itself (6000 > 5000), but 400 needs Enter (4000 <= 5000).
  const std::string flight = Play(g.game, {"Q", std::to_string(far) + (far * 10 > u.Size() ? "" : "\r")});
  EXPECT_TRUE(HasLine(flight, "Arriving sector :" + std::to_string(far) + "  Autopilot disengaging.")) << StripAnsi(flight);
}

TEST(LaterForm, NoRouteIsAnErrorAndClearAvoidsIsAsked) {
  // A live universe has sectors no warp leads into.
  LaterGame g({}, {1, 1000, true});
  const Universe& u = g.universe;
  int cut = 0;
  for (int s = 11; s <= u.Size() && cut == 0; ++s) {
    // An empty path means no route from sector 1 reaches the sector.
    if (u.ShortestPath(1, s).empty()) cut = s;
  }
  ASSERT_NE(cut, 0);
  const std::string none = Play(g.game, {"C", "F", "\r", std::to_string(cut) + "\r"});
  EXPECT_TRUE(HasLine(none, "*** Error - No route within 45 warps from sector 1 to sector " + std::to_string(cut)));
  EXPECT_EQ(Lines(none).back(), "Computer command [TL=00:00:00]:[1] (?=Help)? ");
  // A route only through an avoided sector: the error, then the question;
  // Y clears the avoids and the course is plotted.
  g.game.ship().avoided[2] = true;
  g.game.ship().avoided[7] = true;
  g.game.ship().avoided[3] = true;
  g.game.ship().avoided[4] = true;
  g.game.ship().avoided[5] = true;
  g.game.ship().avoided[6] = true;
  const std::string avoided = Play(g.game, {"F", "\r", "8\r"});
  EXPECT_TRUE(HasLine(avoided, "*** Error - No route within 45 warps from sector 1 to sector 8"));
  EXPECT_EQ(Lines(avoided).back(), "Clear Avoids? ");
  // Y clears the Avoid list, and the same plot is then drawn.
  const std::string cleared = g.game.Feed("Y\r");
  EXPECT_TRUE(HasLine(cleared, "Your Avoid list has been cleared."));
  EXPECT_TRUE(Contains(StripAnsi(cleared), "from sector 1 to sector 8 is:"));
  // The autopilot says the same when it finds no course.
  const std::string move = Play(g.game, {"Q", std::to_string(cut), "\r"});
  EXPECT_TRUE(HasLine(move, "*** Error - No route within 45 warps from sector 1 to sector " + std::to_string(cut)));
}

// ---------------------------------------------------------------- the haggle

struct Haggling : ::testing::Test {
  Universe universe{{1, 1000}};
  // Declared after universe and before game, so it is computed from the built universe before game
  // is constructed with it.
  int here = PortOfClass(universe, 7);  // sells all three
  GameSession game{universe, At(here), {}, GameForm::Later};

  void SetUp() override {
    game.Start();
    game.Feed(kPreGameKeys);
  }
  // Docks and agrees to buy the default quantity of Fuel Ore.
  std::string ToOffer() { return Play(game, {"P", "T", "\r"}); }
  static std::string OfferPromptOf(const std::string& out) { return Lines(out).back(); }
};

TEST_F(Haggling, AnAbsurdOfferGetsAJokeAndTheSamePromptWithNoNewPrice) {
  const std::string opening = ToOffer();
  const std::string prompt = OfferPromptOf(opening);
  ASSERT_EQ(prompt.rfind("Your offer [", 0), 0u) << prompt;
  const int best = *game.HaggleBestPrice();
  // Half the best price counts as absurd: the game answers with one joke line and the same prompt,
  // and names no new price.
  const std::string answer = game.Feed(std::to_string(best / 2) + "\r");
  const std::vector<std::string> lines = Lines(answer);
  const auto jokes = later::Jokes();
  int joked = 0;
  for (const std::string& l : lines) joked += std::count(jokes.begin(), jokes.end(), l);
  EXPECT_EQ(joked, 1) << StripAnsi(answer);
  EXPECT_FALSE(Contains(answer, "We'll sell them for"));
  EXPECT_EQ(OfferPromptOf(answer), prompt);
  EXPECT_EQ(game.record().offers.back().outcome, OfferOutcome::Absurd);
  // The same prompt, asked again: one prompt in the record.
  EXPECT_EQ(game.record().prompts.back().asked, 2);
}

TEST_F(Haggling, RepeatedAbsurdOffersEndTheHaggleWithNoDeal) {
  ToOffer();
  const int best = *game.HaggleBestPrice();
  // Saved before the offers, to show afterward that a haggle with no deal leaves cargo and credits
  // as they were.
  const int cargo = game.ship().cargo[0];
  const long credits = game.ship().credits;
  std::string out;
  // A third of the best price, offered three times in a row.
  for (int i = 0; i < 3; ++i) out = game.Feed(std::to_string(best / 3) + "\r");
  const auto endings = later::Endings();
  const std::vector<std::string> lines = Lines(out);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [&](const std::string& l) { return std::count(endings.begin(), endings.end(), l) > 0; }))
      << StripAnsi(out);
  EXPECT_TRUE(HasLine(out, "You have " + text::Commas(credits) + " credits and 60 empty cargo holds."));
  EXPECT_EQ(game.ship().cargo[0], cargo);
  EXPECT_TRUE(game.record().deals.empty());
  EXPECT_EQ(game.record().offers.back().outcome, OfferOutcome::Refused);
  // On to the next product.
  EXPECT_EQ(OfferPromptOf(out).rfind("How many holds of Organics do you want to buy [", 0), 0u) << OfferPromptOf(out);
}

TEST_F(Haggling, AShortOfferAfterTheFinalOneEndsTheHaggle) {
  ToOffer();
  std::string out;
  // Stops when HaggleBestPrice is empty, which is when the haggle has ended, or after eight
  // offers.
  for (int i = 0; i < 8 && game.HaggleBestPrice(); ++i) {
    const int best = *game.HaggleBestPrice();
    // One percent below the best price, and at least 1 below it: a best price of 2000 gets 1980,
    // and one of 50 gets 49.
    out = game.Feed(std::to_string(best - std::max(1, best / 100)) + "\r");
  }
  const auto endings = later::Endings();
  const std::vector<std::string> lines = Lines(out);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [&](const std::string& l) { return std::count(endings.begin(), endings.end(), l) > 0; }))
      << StripAnsi(out);
  EXPECT_TRUE(game.record().deals.empty());
}

TEST_F(Haggling, ADealAtTheBestPriceEarnsGreatTrading) {
  ToOffer();
  // An offer of exactly the best price closes the deal with 3 points and no P-Probe line.
  const std::string out = game.Feed(std::to_string(*game.HaggleBestPrice()) + "\r");
  EXPECT_TRUE(HasLine(out, "For your great trading you receive 3 experience point(s).")) << StripAnsi(out);
  EXPECT_FALSE(Contains(out, "P-Probe"));
  ASSERT_EQ(game.record().deals.size(), 1u);
}

TEST(LaterForm, APromotionIsAnnounced) {
  Universe universe({1, 1000});
  ShipOptions ship = At(PortOfClass(universe, 7));
  // One point to start, plus one for the first docking, gives the two that the promotion line
  // reports.
  ship.experience = 1;
  GameSession game(universe, ship, {}, GameForm::Later);
  game.Start();
  game.Feed(kPreGameKeys);
  // The first docking at an unused port earns a point: Private.
  const std::string out = game.Feed("P");
  EXPECT_TRUE(HasLine(out, "You have been promoted to Private!")) << StripAnsi(out);
}

TEST(LaterForm, NothingToTradeIsSaidInTheLaterWords) {
  Universe universe({1, 1000});
  ShipOptions ship = At(PortOfClass(universe, 7));  // sells all, buys nothing
  // With no holds the ship cannot buy, and this class of port buys nothing, so neither side has
  // anything to trade.
  ship.holds = 0;
  GameSession game(universe, ship, {}, GameForm::Later);
  game.Start();
  game.Feed(kPreGameKeys);
  const std::string out = Play(game, {"P", "T"});
  EXPECT_TRUE(HasLine(out, "You don't have anything they want, and they don't have anything you can buy."));
  EXPECT_TRUE(HasLine(out, "You have 5,000 credits and 0 empty cargo holds."));
  EXPECT_TRUE(game.AtCommandPrompt());
}

TEST(LaterForm, TheThieveryDialogue) {
  Universe universe({1, 1000});
  ShipOptions ship = At(PortOfClass(universe, 7));
  // Enough experience for the R choice to lead to the thievery dialogue.
  ship.experience = 5000;
  GameSession game(universe, ship, {}, GameForm::Later);
  game.Start();
  game.Feed(kPreGameKeys);
  game.Feed("P");
  const std::string thievery = game.Feed("R");
  EXPECT_TRUE(HasLine(thievery, "<Thievery>"));
  EXPECT_EQ(Lines(thievery).back(), "Do you want instructions (Y/N) [N]? ");
  EXPECT_EQ(Lines(game.Feed("N")).back(), "(R)ob this port, (S)teal product ? ");
  const std::string which = game.Feed("S");
  EXPECT_TRUE(HasLine(which, "<3> Equipment"));
  EXPECT_EQ(Lines(which).back(), "Which product? ");
  const Goods& equipment = universe.At(ship.sector).port->goods[2];
  // The default is the smaller of 60 and the port's Equipment: with 45 in stock the prompt shows
  // [45].
  const std::string most = std::to_string(std::min(60, equipment.amount));
  EXPECT_EQ(Lines(game.Feed("E")).back(), "How many holds of Equipment do you want to swipe? [" + most + "] ? ");
  // The stock drops to 5 after the prompt, so asking for 6 is more than the port has.
  universe.At(ship.sector).port->goods[2].amount = 5;
  const std::string refused = game.Feed("6\r");
  EXPECT_TRUE(HasLine(refused, "There aren't that many holds of Equipment at this port!")) << StripAnsi(refused);
  EXPECT_TRUE(game.AtCommandPrompt());
}

TEST(LaterForm, ProbesShowUnexploredSectorsAndDebris) {
  Universe universe({1, 1000});
  int debris = 0;
  for (int s = 11; s <= universe.Size() && debris == 0; ++s) {
    // The first sector above 10 with debris that has a route from sector 1.
    if (universe.At(s).debris && !universe.ShortestPath(1, s).empty()) debris = s;
  }
  ASSERT_NE(debris, 0);
  GameSession game(universe, {}, {}, GameForm::Later);
  game.Start();
  game.Feed(kPreGameKeys);
  const std::string out = Play(game, {"E", std::to_string(debris) + "\r"});
  EXPECT_TRUE(HasLine(out, "Sector  : " + std::to_string(debris) + " in uncharted space (unexplored)."))
      << StripAnsi(out);
  EXPECT_TRUE(HasLine(out, "Ports   : Scanners indicate massive debris and heavy"));
  // The classic form knows nothing of debris.
  GameSession classic(universe, {}, {});
  classic.Start();
  EXPECT_FALSE(Contains(Play(classic, {"E", std::to_string(debris) + "\r"}), "debris"));
}

TEST(LaterForm, FiveDigitSectorsEndByThemselvesWhenNoDigitCouldFollow) {
  LaterGame g({}, {2, 20000});
  EXPECT_EQ(g.universe.Size(), 20000);
  // 1999 could go on (19990 is a sector): it waits for Enter.
  const std::string typed = g.game.Feed("1999");
  EXPECT_EQ(typed, "1999");
  EXPECT_FALSE(g.game.AtCommandPrompt());
  // 12345 cannot: the game moves at once.
  LaterGame h({}, {2, 20000});
  const std::string moved = h.game.Feed("12345");
  EXPECT_TRUE(Contains(StripAnsi(moved), "12345")) << StripAnsi(moved);
  // The prompt no longer ends with the typed number, so the move went ahead without Enter.
  EXPECT_NE(Lines(moved).back(), "Command [TL=00:00:00]:[1] (?=Help)? : 12345");
}

TEST(LaterForm, TheInactivityWarningGoesUpALineBlinksAndDrawsThePromptAgain) {
  LaterGame g;
  // 20 is a sector, so the game keeps "2" typed and waits.
  g.game.Feed("2");  // 2 could go on: the game waits with it typed
  const std::string warning = g.game.InactivityWarning();
  // Erase-line, then cursor up one line, then blinking red text, before the prompt is drawn again
  // with the typed 2.
  EXPECT_TRUE(Contains(warning, "\x1b[K\x1b[1A"));
  EXPECT_TRUE(Contains(warning, "\x1b[5;31m"));
  EXPECT_TRUE(EndsWith(StripAnsi(warning), "Command [TL=00:00:00]:[1] (?=Help)? : 2"));
  // None in the classic form.
  Universe universe({1, 1000});
  GameSession classic(universe);
  classic.Start();
  EXPECT_TRUE(classic.InactivityWarning().empty());
}

TEST(LaterForm, ArrivingInAMinedSectorAsksWhetherToAvoidIt) {
  Universe probe({1, 1000});
  int mined = 0, from = 0;
  for (int s = 11; s <= probe.Size() && mined == 0; ++s) {
    // Skips sectors without mines, and sectors with fighters, so the move into the sector is not
    // cut short by fighters.
    if (probe.At(s).mines == 0 || probe.At(s).fighters > 0) continue;
    for (int w : probe.At(s).warps) {
      // from is a warp of s that Adjacent also reports next to s and that has no mines. If several
      // match, the last one is used.
      if (probe.Adjacent(w, s) && probe.At(w).mines == 0) from = w, mined = s;
    }
  }
  ASSERT_NE(mined, 0);
  for (const char* answer : {"Y", "N"}) {
    LaterGame g(At(from));
    // Enter only when another digit could still name a sector: 150 ends by itself (1500 > 1000),
    // but 50 needs Enter (500 <= 1000).
    const std::string keys = std::to_string(mined) + (mined * 10 > 1000 ? "" : "\r");
    const std::string asked = g.game.Feed(keys);
    EXPECT_EQ(Lines(asked).back(), "Mined Sector: Do you wish to Avoid this sector in the future? (Y/N) ");
    const std::string shown = g.game.Feed(answer);
    EXPECT_TRUE(Contains(StripAnsi(shown), "Sector  : " + std::to_string(mined)));
    // Y adds the sector to the Avoid list. N leaves it off.
    EXPECT_EQ(g.game.ship().IsAvoided(mined), std::string(answer) == "Y");
    EXPECT_TRUE(g.game.AtCommandPrompt());
  }
}

// ---------------------------------------------------------------- a live later game

TEST(LaterForm, LiveTransmissionsAndRedrawnPrompts) {
  LaterGame g({}, {4, 1000, true}, {true, 4});
  std::string out = g.greeting;
  // 600 D commands give the live game enough prompts for every kind of transmission to appear.
  for (int i = 0; i < 600; ++i) out += g.game.Feed("D");
  EXPECT_TRUE(LaterLineEndsOnly(out));
  const std::string text = StripAnsi(out);
  int privateHail = 0, continued = 0, channel = 0, redrawn = 0;
  for (const std::string& line : Lines(out)) {
    // A private hail has no " on " in its line, while a channel message names its channel.
    if (line.rfind("Incoming transmission from ", 0) == 0 && line.find(" on ") == std::string::npos) ++privateHail;
    if (line.rfind("Continuing transmission from ", 0) == 0) ++continued;
    if (line.rfind("Incoming transmission from ", 0) == 0 && Contains(line, " on channel ")) ++channel;
  }
  // A message while the game waits at its prompt: the prompt is erased
  // and drawn again after it.
  redrawn = Count(out, "? : \r\x1b[K");
  EXPECT_GT(privateHail, 0);
  EXPECT_GT(continued, 0);
  EXPECT_GT(channel, 0);
  EXPECT_GT(redrawn, 0);
}

}  // namespace
}  // namespace twsim
