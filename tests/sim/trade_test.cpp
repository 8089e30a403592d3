// Docking and trading: the order of the product prompts, their words, the
// haggle's texts, refusals, robbing and the supply port.

#include <gtest/gtest.h>

#include "sim/game_session.h"
#include "sim/game_text.h"
#include "sim_test_support.h"

namespace twsim {
namespace {

using namespace testing;

// here is declared before game, so it is set when Options reads it to place the ship at the first
// trade pair's port.
class Trading : public ::testing::Test {
 protected:
  Universe universe{{1, 1000}};
  int here = universe.TradePairs().front().first;
  GameSession game{universe, Options()};

  ShipOptions Options() const {
    ShipOptions o;
    o.sector = here;
    return o;
  }
  // The sector at here is assumed to have a port; this dereferences it without checking.
  Port& port() { return *universe.At(here).port; }
  // Docks and opens the trading dialogue; returns its text.
  std::string OpenTrade() { return Play(game, {"P", "T"}); }
};

// The verb and first product word taken from a "How many" prompt, compared as a whole by the
// defaulted ==.
struct Prompt {
  std::string verb;
  std::string product;
  bool operator==(const Prompt&) const = default;
};

TEST_F(Trading, PortMenuAndCommerceReport) {
  const std::string menu = game.Feed("P");
  // Docking costs a turn, taking 5000 turns to 4999. The menu then waits with T as its default.
  EXPECT_TRUE(Contains(menu, "\x1b[0;32mOne turn deducted, \x1b[1;33m4999\x1b[0;32m turns left.\r\n"));
  EXPECT_TRUE(EndsWith(menu,
                       "\x1b[0;35m<\x1b[1;32mT\x1b[0;35m> \x1b[0;32mTrade at this Port\r\n"
                       "\x1b[0;35m<\x1b[1;32mR\x1b[0;35m> \x1b[0;32mRob this Port\r\n"
                       "\x1b[0;35m<\x1b[1;32mQ\x1b[0;35m> \x1b[0;32mQuit, nevermind\r\n\r\n"
                       "\x1b[0;35mEnter your choice [\x1b[1;33mT\x1b[0;35m] ? "));
  const std::string report = game.Feed("T");
  const std::vector<std::string> lines = Lines(report);
  EXPECT_EQ(lines[2], "Commerce report for " + port().name + ": 12:01:15 PM Wed Mar 14, 2029");
  EXPECT_EQ(lines[4], "-=-=-        Docking Log        -=-=-");
  EXPECT_EQ(lines[5], "No current ship docking log on file.");
  EXPECT_EQ(lines[7], " Items     Status  Trading % of max OnBoard");
  const Goods& fuel = port().goods[0];
  // Percent and amount are padded to 7 columns. The fuel row reads Buying or Selling from the
  // port's flag, and 0 is on board.
  EXPECT_EQ(lines[9], std::string("Fuel Ore  ") + (fuel.buys ? " Buying  " : " Selling ") + text::Pad(fuel.amount, 7) +
                          " " + text::Pad(fuel.Percent(), 7) + "%       0");
  EXPECT_TRUE(Contains(report, "\x1b[0;32mYou have \x1b[1;33m5,000\x1b[0;32m credits and \x1b[1;33m60\x1b[0;32m "
                               "empty cargo holds.\r\n\r\n"));
  // The next docking shows this one in the log.
  Play(game, {"0\r", "0\r", "0\r"});
  EXPECT_TRUE(Contains(OpenTrade(), "Kaela Voss docked 0 day(s) ago."));
}

TEST_F(Trading, SalesComeBeforePurchasesAndEachDealCloses) {
  std::vector<Prompt> expected;
  // Expected order: a sell prompt for each product the port buys, each loaded with 10 units so
  // there is something to sell, then a buy prompt for each product it sells.
  for (int p = 0; p < kProducts; ++p) {
    if (port().goods[static_cast<std::size_t>(p)].buys) {
      game.ship().cargo[static_cast<std::size_t>(p)] = 10;
      expected.push_back({"sell", Words(ProductName(p))[0]});
    }
  }
  for (int p = 0; p < kProducts; ++p) {
    if (!port().goods[static_cast<std::size_t>(p)].buys) expected.push_back({"buy", Words(ProductName(p))[0]});
  }
  const long creditsBefore = game.ship().credits;

  std::vector<Prompt> seen;
  std::string out = OpenTrade();
  // The guard bounds the loop at 40 prompts in case the dialogue never returns to the command
  // prompt.
  for (int guard = 0; guard < 40 && !game.AtCommandPrompt(); ++guard) {
    const std::vector<std::string> w = PromptWords(out);
    ASSERT_GE(w.size(), 4u) << out;
    if (w[0] == "How") {
      ASSERT_GE(w.size(), 11u);
      // In "How many holds of Fuel Ore do you want to buy [60]?", the product's first word is word
      // 4 and the verb is the second-last word.
      seen.push_back({w[w.size() - 2], w[4]});
      out = game.Feed("\r");
      // The default quantity is echoed, and the game agrees to it.
      const std::vector<std::string> lines = Lines(out);
      EXPECT_EQ(Words(lines[1])[0], "Agreed,");
      // The price line: price in the fifth word, "credits." last.
      const std::vector<std::string> price = Words(lines[3]);
      EXPECT_EQ(price.back(), "credits.");
      EXPECT_EQ(price[0] + " " + price[1], seen.back().verb == "sell" ? "We'll buy" : "We'll sell");
      // The offer prompt holds the port's price, in brackets, as its second-last word.
      const std::vector<std::string> offer = PromptWords(out);
      EXPECT_EQ(offer[0] + " " + offer[1], "Your offer");
      // In "We'll sell them for 1,234 credits." the price is word 4, and the offer prompt repeats
      // it in brackets.
      EXPECT_EQ(offer[offer.size() - 2], "[" + price[4] + "]");
      EXPECT_EQ(offer.back(), "?");
    } else {
      ASSERT_EQ(w[0] + " " + w[1], "Your offer");
      // Any other prompt here is a counter-offer. Enter accepts it, and the closing line reports
      // credits and holds.
      out = game.Feed("\r");
      EXPECT_TRUE(Contains(out, "credits and"));
    }
  }
  EXPECT_TRUE(game.AtCommandPrompt());
  EXPECT_EQ(seen, expected);
  for (int p = 0; p < kProducts; ++p) {
    if (port().goods[static_cast<std::size_t>(p)].buys) {
      EXPECT_EQ(game.ship().cargo[static_cast<std::size_t>(p)], 0);
    }
  }
  // With every sale made and each purchase at its default quantity, no hold stays empty.
  EXPECT_EQ(game.ship().EmptyHolds(), 0);
  EXPECT_NE(game.ship().credits, creditsBefore);
}

TEST_F(Trading, TheBuyingDialogueInTheGamesColours) {
  // Enough credits that the default buy quantity is all 60 holds.
  game.ship().credits = 100000;
  int p = 0;
  while (port().goods[static_cast<std::size_t>(p)].buys) ++p;
  const std::string name(ProductName(p));
  std::string out = OpenTrade();
  EXPECT_TRUE(EndsWith(out, "\x1b[0;32mWe are selling up to \x1b[1;33m" +
                                std::to_string(port().goods[static_cast<std::size_t>(p)].amount) +
                                "\x1b[0;32m.  You have \x1b[1;33m0\x1b[0;32m in your holds.\r\n"
                                "\x1b[0;35mHow many holds of \x1b[0;36m" + name +
                                "\x1b[0;35m do you want to buy [\x1b[1;33m60\x1b[0;35m]? "));
  out = game.Feed("60\r");
  const std::string price = Words(Lines(out)[3])[4];
  EXPECT_EQ(out, "60\r\n\x1b[0;32mAgreed, \x1b[1;33m60\x1b[0;32m units.\r\n\r\n"
                 "\x1b[0;32mWe'll sell them for \x1b[1;33m" + price + "\x1b[0;32m credits.\r\n"
                 "\x1b[0;35mYour offer [\x1b[1;33m" + price + "\x1b[0;35m] ? ");
  EXPECT_EQ(price.find_first_not_of("0123456789,"), std::string::npos);
}

TEST_F(Trading, TooManyHoldsIsRefusedAndAskedAgain) {
  // With 40 holds the default becomes 40. Asking for 60 is refused and the identical prompt is
  // shown again.
  game.ship().holds = 40;
  int selling = 0;
  while (port().goods[static_cast<std::size_t>(selling)].buys) ++selling;
  std::string out = OpenTrade();
  ASSERT_EQ(PromptWords(out)[4], Words(ProductName(selling))[0]);
  const std::string prompt = Lines(out).back();
  EXPECT_TRUE(EndsWith(prompt, "do you want to buy [40]? "));
  out = game.Feed("60\r");
  EXPECT_EQ(out, "60\r\n\x1b[1;31mYou don't have room for that many.\r\n\r\n" +
                     out.substr(out.find("\x1b[0;35mHow many")));
  EXPECT_EQ(Lines(out).back(), prompt);
  out = game.Feed("40\r");
  EXPECT_EQ(Lines(out)[1], "Agreed, 40 units.");
}

TEST_F(Trading, ShortOffersAreCounteredUntilTheFinalOfferThenRefused) {
  int selling = 0;
  while (port().goods[static_cast<std::size_t>(selling)].buys) ++selling;
  // With patience 2, the first short offer draws a counter, the second a final offer, and the
  // third a refusal.
  port().goods[static_cast<std::size_t>(selling)].patience = 2;
  Play(game, {"P", "T", "\r"});
  const std::optional<int> best = game.HaggleBestPrice();
  ASSERT_TRUE(best.has_value());
  // Five credits below the best price, which is too low to be accepted.
  const std::string low = std::to_string(*best - 5) + "\r";

  std::string out = game.Feed(low);
  std::vector<std::string> lines = Lines(out);
  EXPECT_EQ(lines[2].substr(0, 20), "We'll sell them for ");
  EXPECT_EQ(Words(lines[2]).back(), "credits.");

  out = game.Feed(low);
  lines = Lines(out);
  EXPECT_EQ(Words(lines[2])[1], "final");
  EXPECT_EQ(lines[2].substr(0, 19), "Our final offer is ");

  out = game.Feed(low);
  EXPECT_EQ(out, low.substr(0, low.size() - 1) + "\r\n\r\n\x1b[1;31mWe're not interested.\r\n\r\n" +
                     CommandPromptAt(here));
  EXPECT_TRUE(game.AtCommandPrompt());
  // After the refusal the haggle is over, no best price remains, and the credits are untouched.
  EXPECT_FALSE(game.HaggleBestPrice().has_value());
  EXPECT_EQ(game.ship().credits, 5000);
}

TEST_F(Trading, AnOfferAtTheBestPriceEarnsTheProbeEstimateAndExperience) {
  Play(game, {"P", "T"});
  const std::string prompt = Lines(game.Feed("\r")).back();
  const int best = *game.HaggleBestPrice();
  // Offering exactly the best price rates 100.00% and earns 3 experience points. The price is then
  // taken from the credits.
  const std::string out = game.Feed(std::to_string(best) + "\r");
  const std::vector<std::string> lines = Lines(out);
  EXPECT_EQ(lines[2], "<P-Probe estimates your offer was 100.00% of best price>");
  EXPECT_TRUE(Contains(out, "\x1b[1;35m<P-Probe estimates your offer was \x1b[1;33m100.00%\x1b[1;35m of best price>\r\n"));
  EXPECT_EQ(lines[3], "For your good trading you receive 3 experience point(s).");
  EXPECT_EQ(Words(lines[3])[Words(lines[3]).size() - 2], "experience");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(Words(lines[5])[3], "credits");
  EXPECT_EQ(game.ship().experience, ShipOptions{}.experience + 3);
  EXPECT_EQ(game.ship().credits, 5000 - best);
}

TEST_F(Trading, ZeroSkipsAProductAndANothingToTradeVisitSaysSo) {
  std::string out = OpenTrade();
  while (!game.AtCommandPrompt()) out = game.Feed("0\r");
  EXPECT_EQ(game.ship().credits, 5000);
  // With no holds and empty cargo the port has nothing to trade, and the session goes straight
  // back to the prompt.
  game.ship().holds = 0;
  out = OpenTrade();
  EXPECT_TRUE(Contains(out, "You have nothing they want, and no room for what they sell."));
  EXPECT_TRUE(game.AtCommandPrompt());
}

TEST_F(Trading, StealingWithoutExperienceIsBusted) {
  game.ship().experience = 0;
  int bought = 0;
  while (!port().goods[static_cast<std::size_t>(bought)].buys) ++bought;
  game.ship().cargo[static_cast<std::size_t>(bought)] = 5;
  std::string out = Play(game, {"P", "R"});
  EXPECT_TRUE(Contains(out, "\x1b[0;35m<\x1b[1;37mRob Port\x1b[0;35m>\r\n\r\n\x1b[0;32mCommerce report for "));
  EXPECT_TRUE(EndsWith(out, "empty cargo holds.\r\n\r\n\x1b[1;33m[Pause]"));
  out = game.Feed("\r");
  // The "\r\x1b[K" sequence returns to the line start and erases the [Pause] text.
  EXPECT_EQ(out.substr(0, 6), "\r\x1b[K\r\n");
  EXPECT_TRUE(EndsWith(out, "\x1b[0;35mRob Port command (\x1b[1;33m?=Help\x1b[0;35m)? "));
  out = game.Feed("S");
  EXPECT_TRUE(EndsWith(out, "\x1b[0;35mSteal which product [\x1b[1;33m3\x1b[0;35m] ? "));
  // Products are numbered from 1 for stealing, and the single digit is taken without Enter.
  out = game.Feed(std::to_string(bought + 1));
  EXPECT_EQ(PromptWords(out).back(), "swipe?");
  out = game.Feed("5\r");
  EXPECT_TRUE(Contains(out, "5\r\n\r\n\x1b[1;31mSuddenly you're Busted!\r\n"));
  EXPECT_TRUE(Contains(StripAnsi(out), "Your cargo of stolen " + std::string(ProductName(bought)) + " is confiscated."));
  EXPECT_TRUE(EndsWith(out, "\r\n\r\n\x1b[1;33m[Pause]"));
  EXPECT_EQ(game.ship().cargo[static_cast<std::size_t>(bought)], 0);
  EXPECT_LT(game.ship().credits, 5000);
  EXPECT_EQ(game.Feed("\r"), "\r\x1b[K\r\n" + CommandPromptAt(here));
}

TEST_F(Trading, StealingWithinOnesExperienceUsuallySucceeds) {
  game.ship().experience = 2000;  // covers 100 holds
  int successes = 0;
  for (int attempt = 0; attempt < 10; ++attempt) {
    // Every attempt resets cargo and experience, since a success adds 10 Equipment and 2
    // experience points.
    game.ship().cargo = {0, 0, 0};
    game.ship().experience = 2000;
    std::string out = Play(game, {"P", "R", "\r", "S", "3", "10\r"});
    if (Contains(out, "Success!")) {
      ++successes;
      EXPECT_TRUE(Contains(StripAnsi(out), "Success!  You slip away with 10 holds of Equipment.\r\n"
                                           "For your daring you receive 2 experience point(s).\r\n\r\n"));
      EXPECT_EQ(Words(Lines(out)[Lines(out).size() - 3]).back(), "point(s).");
      EXPECT_EQ(game.ship().cargo[2], 10);
      EXPECT_TRUE(game.AtCommandPrompt());
    } else {
      game.Feed("\r");  // answer the bust's pause
    }
  }
  // At least 8 of 10 allows for the occasional bust.
  EXPECT_GE(successes, 8);
}

TEST(SupplyPort, SellsProbesDisruptorsAndHolds) {
  Universe universe({1, 1000});
  GameSession game(universe);
  game.Start();
  // Sector 1's port, Sol, is the supply port, and the ship starts there.
  std::string out = game.Feed("P");
  EXPECT_TRUE(Contains(StripAnsi(out), "Welcome to Sol, a Federation supply port."));
  EXPECT_TRUE(EndsWith(out, "] ? "));
  out = game.Feed("E");
  EXPECT_TRUE(EndsWith(StripAnsi(out), "How many Ether Probes do you want to buy [16]? "));
  out = game.Feed("2\r");
  // Two probes take the count from 10 to 12 and the credits from 5,000 to 4,400, which is 600 for
  // the pair.
  EXPECT_TRUE(Contains(StripAnsi(out), "You now have 12 Ether Probes and 4,400 credits."));
  out = game.Feed("H");
  // 500 holds is more than the ship can take, so the order is refused.
  out = game.Feed("500\r");
  EXPECT_TRUE(Contains(out, "Your ship has no room for that many."));
  EXPECT_EQ(game.Feed("Q"), "Q\r\n\r\n" + CommandPromptAt(1));
  EXPECT_EQ(game.ship().probes, 12);
}

}  // namespace
}  // namespace twsim
