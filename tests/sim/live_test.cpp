// The live game: other players' and the Federation's messages inside the
// game's own reports, refusals, a universe with sectors the plotter cannot
// reach, output in pieces, and the record of what the player sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "sim/game_session.h"
#include "sim/game_text.h"
#include "sim_test_support.h"

namespace twsim {
namespace {

using namespace testing;

// The line is one of the foreign messages, or the text of a transmission
// (whose heading is the line before).
bool Foreign(const std::vector<std::string>& lines, std::size_t i) {
  for (std::string_view mark : {"Sub-space radio (", "Federation comm-link: ", " hails you: ", " warps into the sector.",
                                " warps out of the sector.", "Incoming transmission from "}) {
    if (Contains(lines[i], mark)) return true;
  }
  return i > 0 && Contains(lines[i - 1], "Incoming transmission from ");
}

int ForeignLines(std::string_view out) {
  const std::vector<std::string> lines = Lines(out);
  int n = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) n += Foreign(lines, i);
  return n;
}

// Plays the same script in a new live game of the given seed and returns
// everything printed (the greeting included).
std::string PlayLive(std::uint32_t seed, const std::vector<std::string>& keys, bool keyByKey) {
  Universe universe({seed, 1000, true});
  GameSession game(universe, {}, {true, seed});
  std::string out = game.Start();
  for (const std::string& k : keys) {
    if (keyByKey) {
      for (char c : k) out += game.Feed(std::string(1, c));
    } else {
      out += game.Feed(k);
    }
  }
  return out;
}

// Plots courses from sector 1 to every sector in [first, last] and returns
// what the computer printed.
std::vector<std::string> PlotScript(int first, int last) {
  std::vector<std::string> keys{"C"};
  for (int s = first; s <= last; ++s) {
    keys.push_back("F");
    keys.push_back("1\r");
    keys.push_back(std::to_string(s) + "\r");
  }
  keys.push_back("Q");
  return keys;
}

TEST(LiveGame, SameSeedAndKeysGiveTheSameGameHoweverTheKeysArrive) {
  const std::vector<std::string> keys = PlotScript(11, 60);
  const std::string once = PlayLive(4, keys, false);
  EXPECT_EQ(once, PlayLive(4, keys, false));
  EXPECT_EQ(once, PlayLive(4, keys, true)) << "the events follow the keys, not how they were chunked";
  EXPECT_NE(once, PlayLive(5, keys, false));
  EXPECT_GT(ForeignLines(once), 0);
}

TEST(LiveGame, CalmGameHasNoMessagesAndWritesOnePiece) {
  Universe universe({4, 1000});
  GameSession game(universe);
  EXPECT_FALSE(game.Live());
  EXPECT_EQ(game.StartInPieces().size(), 1u);
  std::string out;
  for (const std::string& k : PlotScript(11, 60)) {
    const std::vector<OutputPiece> pieces = game.FeedInPieces(k);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].delayMs, 0);
    out += pieces[0].text;
  }
  EXPECT_EQ(ForeignLines(out), 0);
}

// Messages come inside plotted paths, both after a line and after an
// arrow in the middle of one (the path goes on after the message).
TEST(LiveGame, MessagesArriveInsidePlottedPaths) {
  const std::string out = PlayLive(7, PlotScript(11, 400), false);
  const std::vector<std::string> lines = Lines(out);
  int afterArrow = 0;
  int insidePath = 0;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    if (!Foreign(lines, i) || Foreign(lines, i - 1)) continue;
    const std::string& before = lines[i - 1];
    if (EndsWith(before, "> ")) ++afterArrow;
    if (Contains(before, " > ") || EndsWith(before, " is:")) ++insidePath;
  }
  EXPECT_GT(afterArrow, 0);
  EXPECT_GT(insidePath, afterArrow);
}

// Which texts the messages carry: the words that the game's own lines are
// known by, at the ends where they are looked for.
TEST(LiveGame, MessagesAreHardOnAnythingThatReadsTheGamesLines) {
  const std::string out = StripAnsi(PlayLive(9, PlotScript(11, 999), false));
  const std::vector<std::string> lines = Lines(out);
  bool credits = false, arrow = false, digitFirst = false, probeFirst = false, busted = false, question = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!Foreign(lines, i)) continue;
    const std::vector<std::string> w = Words(lines[i]);
    if (w.empty()) continue;
    credits = credits || w.back() == "credits.";
    arrow = arrow || std::find(w.begin(), w.end(), ">") != w.end();
    digitFirst = digitFirst || (w[0][0] >= '0' && w[0][0] <= '9');
    probeFirst = probeFirst || w[0] == "Probe" || w[0] == "Ports" || w[0] == "Planets";
    busted = busted || w.back() == "Busted!";
    question = question || std::find(w.begin(), w.end(), "?") != w.end();
  }
  EXPECT_TRUE(credits);
  EXPECT_TRUE(arrow);
  EXPECT_TRUE(digitFirst);
  EXPECT_TRUE(probeFirst);
  EXPECT_TRUE(busted);
  EXPECT_TRUE(question);
}

// A message that comes while the game waits at a prompt stands on lines of
// its own; the prompt is drawn again, then the key is taken.
TEST(LiveGame, AMessageAtAPromptIsFollowedByThePromptAgain) {
  Universe universe({8, 1000, true});
  GameSession game(universe, {}, {true, 8});
  game.Start();
  const std::string redisplay = "D\r\n\r\n\x1b[0;35m<\x1b[1;37mRe-Display";
  int interrupted = 0;
  for (int i = 0; i < 300; ++i) {
    const std::string out = game.Feed("D");
    ASSERT_NE(out.find(redisplay), std::string::npos);
    if (out.find(redisplay) == 0) continue;
    // "\r\n", the message, the prompt as it was, then the key's answer.
    ASSERT_EQ(out.substr(0, 2), "\r\n");
    const std::string before = out.substr(2, out.find(redisplay) - 2);
    ASSERT_TRUE(EndsWith(before, CommandPromptAt(1))) << StripAnsi(out);
    const std::string message = before.substr(0, before.size() - CommandPromptAt(1).size());
    EXPECT_EQ(ForeignLines(message), static_cast<int>(Lines(message).size()) - 1) << StripAnsi(message);
    ++interrupted;
  }
  EXPECT_GT(interrupted, 0);
  EXPECT_LT(interrupted, 30);
}

TEST(LiveGame, OutputComesInPiecesWithPromptsCutAtRandomBytes) {
  Universe universe({2, 1000, true});
  GameSession game(universe, {}, {true, 2});
  game.Start();
  int cutPrompts = 0;
  int pieces = 0;
  for (int i = 0; i < 200; ++i) {
    const std::vector<OutputPiece> out = game.FeedInPieces("D");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].delayMs, 0);
    for (std::size_t k = 1; k < out.size(); ++k) {
      EXPECT_GE(out[k].delayMs, 1);
      EXPECT_LE(out[k].delayMs, 40);
    }
    pieces += static_cast<int>(out.size());
    // The prompt (everything after the last line end) reaches over a cut.
    const std::string whole = Joined(out);
    const std::size_t prompt = whole.rfind('\n') + 1;
    std::size_t at = 0;
    for (std::size_t k = 0; k + 1 < out.size(); ++k) {
      at += out[k].text.size();
      if (at > prompt) {
        ++cutPrompts;
        break;
      }
    }
    ASSERT_TRUE(EndsWith(whole, CommandPromptAt(1)));
  }
  EXPECT_GT(cutPrompts, 100);
  EXPECT_GT(pieces, 300);
}

// ---------------------------------------------------------------- the universe

TEST(LiveUniverse, SomeSectorsCannotBeReachedAndNoShipIsTrapped) {
  for (int size : {kMinSectors, 1000, kMaxSectors}) {
    const Universe calm({11, size});
    const Universe live({11, size, true});
    int unreachable = 0;
    int oneWayCalm = 0, oneWayLive = 0;
    for (int s = 1; s <= size; ++s) {
      const bool reached = !live.ShortestPath(1, s).empty();
      unreachable += !reached;
      // Whatever a ship can get to, it can get home from.
      if (reached) {
        ASSERT_FALSE(live.ShortestPath(s, 1).empty()) << s;
      }
      for (int w : calm.At(s).warps) oneWayCalm += !calm.Adjacent(w, s);
      for (int w : live.At(s).warps) oneWayLive += !live.Adjacent(w, s);
      ASSERT_FALSE(live.At(s).warps.empty()) << s;
      // Ports and hazards are the calm universe's.
      ASSERT_EQ(live.At(s).port.has_value(), calm.At(s).port.has_value()) << s;
      ASSERT_EQ(live.At(s).fighters, calm.At(s).fighters) << s;
    }
    EXPECT_GE(unreachable, 2) << size;
    EXPECT_LT(unreachable * 20, size) << size;
    EXPECT_GT(oneWayLive, oneWayCalm) << size;
    EXPECT_FALSE(live.TradePairs().empty());
  }
}

TEST(LiveUniverse, ThePlotterFindsNoRouteToACutOffSector) {
  Universe universe({11, 1000, true});
  int cutOff = 0;
  for (int s = 1000; s > kFedSectors && cutOff == 0; --s) {
    if (universe.ShortestPath(1, s).empty()) cutOff = s;
  }
  ASSERT_NE(cutOff, 0);
  GameSession game(universe);  // a calm player in the live universe: no messages
  game.Start();
  game.Feed("C");
  Play(game, {"F", "\r"});
  const std::string out = game.Feed(std::to_string(cutOff) + "\r");
  EXPECT_EQ(out, std::to_string(cutOff) + "\r\n\r\n\x1b[1;31mNo route to that sector could be found.\r\n\r\n" +
                     ComputerPromptAt(1));
  EXPECT_EQ(game.record().refusals, std::vector<std::string>{"No route to that sector could be found."});
}

// ---------------------------------------------------------------- refusals and the record

class LiveTrading : public ::testing::Test {
 protected:
  // The first trading pair of a live universe; the player starts at its
  // first port.
  void Open(std::uint32_t seed, ShipOptions ship = {}) {
    universe = std::make_unique<Universe>(UniverseOptions{seed, 1000, true});
    here = universe->TradePairs().front().first;
    ship.sector = here;
    game = std::make_unique<GameSession>(*universe, ship, LiveOptions{true, seed});
    game->Start();
  }
  int Selling() const {
    int p = 0;
    while (universe->At(here).port->goods[static_cast<std::size_t>(p)].buys) ++p;
    return p;
  }

  std::unique_ptr<Universe> universe;
  std::unique_ptr<GameSession> game;
  int here = 0;
};

TEST_F(LiveTrading, AnOfferBeyondTheCreditsIsRefusedAndAskedAgain) {
  // The live game lets a purchase start that the credits cover at the
  // best price only; the port's opening price is then refused.
  int refused = 0;
  for (std::uint32_t seed = 1; seed <= 40 && refused == 0; ++seed) {
    Open(seed);
    const int p = Selling();
    const Goods& g = universe->At(here).port->goods[static_cast<std::size_t>(p)];
    const int units = std::min(20, g.amount);
    std::string out = Play(*game, {"P", "T"});
    if (units == 0 || !Contains(Lines(out).back(), "want to buy") || !Contains(Lines(out).back(), ProductName(p))) {
      continue;
    }
    game->ship().credits = BestPrice(g, p, units);  // enough for the best price, not for the asking price
    out = game->Feed(std::to_string(units) + "\r");
    if (!Contains(Lines(out).back(), "Your offer")) continue;  // the stock was taken meanwhile
    const int best = *game->HaggleBestPrice();
    out = game->Feed("\r");  // the port's own price
    ASSERT_TRUE(Contains(out, "\x1b[1;31mYou don't have that many credits.\r\n")) << StripAnsi(out);
    EXPECT_TRUE(Contains(Lines(out).back(), "Your offer"));
    const GameRecord& r = game->record();
    ASSERT_FALSE(r.offers.empty());
    const OfferRecord& offer = r.offers.back();
    EXPECT_EQ(offer.outcome, OfferOutcome::NoCredits);
    EXPECT_GT(offer.portPrice, best);
    EXPECT_EQ(offer.offer, offer.portPrice);
    EXPECT_EQ(r.prompts[offer.prompt].kind, "offer");
    EXPECT_EQ(r.prompts[offer.prompt].asked, 2) << "the offer prompt asked again is the same prompt";
    const std::size_t prompt = offer.prompt;
    game->Feed("1\r");
    EXPECT_EQ(r.prompts[prompt].keyCount, 3) << "\\r, then 1 and \\r, answered the one prompt";
    ++refused;
  }
  EXPECT_EQ(refused, 1);
}

TEST_F(LiveTrading, OtherTradersTakeStockAndEmptyPorts) {
  // Visits with nothing carried, answering every purchase with the game's
  // own default: now and then the stock is gone before the answer, or the
  // whole port was emptied before the player docked.
  bool shortOfStock = false, nothingWanted = false;
  for (std::uint32_t seed = 1; seed <= 30 && !(shortOfStock && nothingWanted); ++seed) {
    Open(seed, {.credits = 1'000'000});
    for (int visit = 0; visit < 40; ++visit) {
      std::string out = Play(*game, {"P", "T"});
      for (int i = 0; i < 20 && !game->AtCommandPrompt(); ++i) {
        const std::string prompt = Lines(out).back();
        out = game->Feed(Contains(prompt, "How many") ? "1\r" : "0\r");
        shortOfStock = shortOfStock || Contains(out, "We don't have that many.");
      }
      nothingWanted = nothingWanted || Contains(out, "You have nothing they want");
      game->ship().cargo = {0, 0, 0};
    }
  }
  EXPECT_TRUE(shortOfStock);
  EXPECT_TRUE(nothingWanted);
}

TEST_F(LiveTrading, TheRecordHoldsEveryOfferWithThePortsPriceAndBestPrice) {
  Open(3, {.credits = 1'000'000});
  const int p = Selling();
  // The first purchase prompt: 10 holds, then two low offers and a fair one.
  std::string out = Play(*game, {"P", "T"});
  ASSERT_TRUE(Contains(Lines(out).back(), "want to buy"));
  ASSERT_TRUE(Contains(Lines(out).back(), ProductName(p)));
  out = game->Feed("10\r");
  ASSERT_TRUE(game->HaggleBestPrice().has_value()) << StripAnsi(out);
  const int best = *game->HaggleBestPrice();
  for (int offer : {best - 30, best - 20, best}) {
    if (!game->HaggleBestPrice()) break;
    game->Feed(std::to_string(offer) + "\r");
  }
  const GameRecord& r = game->record();
  ASSERT_GE(r.offers.size(), 1u);
  const OfferRecord& first = r.offers.front();
  EXPECT_EQ(first.offer, best - 30);
  EXPECT_TRUE(first.playerBuys);
  EXPECT_EQ(first.best, best);
  EXPECT_GT(first.portPrice, best);
  EXPECT_EQ(r.prompts[first.prompt].kind, "offer");
  EXPECT_EQ(r.prompts[first.prompt].keys, std::to_string(best - 30) + "\r");
  // Every deal closed is there with its price.
  if (r.offers.back().outcome == OfferOutcome::Accepted) {
    ASSERT_FALSE(r.deals.empty());
    EXPECT_EQ(r.deals.back().price, r.offers.back().offer);
    EXPECT_EQ(r.deals.back().best, best);
  }
  std::ostringstream text;
  WriteRecord(text, r);
  EXPECT_TRUE(Contains(text.str(), "offer " + std::to_string(best - 30) + " to buy " + std::string(ProductName(p))))
      << text.str();
}

}  // namespace
}  // namespace twsim
