// The trade and steal macros against the game as today's servers print it
// (its later version): line ends of CR, a colour reset and LF, colour
// inside numbers, the command prompt ending in " : ", offer prompts
// without the blank before "?", the ports' jokes and rejections, the
// thieves' later dialogue, private and continued transmissions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/steal.h"
#include "macros/trade.h"
#include "macro_test.h"
#include "scripted_game.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// The later version's line end: the colour is reset before the line feed.
std::string Later(std::string text) {
  // Rewrites the CR LF pairs the search finds into CR, a colour reset and LF, the line end the
  // later version sends.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 7))
    text.replace(at, 2, "\r\x1b[0m\n");
  return text;
}

// Converts segment by segment, so the breaks between what the game prints after each key stay
// where the script put them.
std::vector<std::string> Later(std::vector<std::string> segments) {
  for (std::string& s : segments) s = Later(s);
  return segments;
}

// The later command prompt: colour changes wrap the time-left and bracketed number fields, and it
// ends in " : " rather than a question mark, so a macro that waits for the prompt must match this
// ending.
const std::string kCommandPrompt = "\x1b[35mCommand [TL=\x1b[1m00:00:00\x1b[0;35m]:[\x1b[1;33m286\x1b[0;35m] (?=Help)? : ";

// Begins with the echoed "P", as each scripted reply begins with the echo of the key it answers.
const std::string kPortMenu =
    "P\r\n\r\n\x1b[1;44m<Port>\x1b[0m\r\n\r\nDocking...\r\n\r\nOne turn deducted, 19993 turns left.\r\n\r\n"
    "\x1b[35m<\x1b[1;33mA\x1b[0;35m> Attack this Port\r\n<\x1b[1;33mT\x1b[0;35m> Trade at this Port\r\n"
    "<\x1b[1;33mQ\x1b[0;35m> Quit, nevermind\r\n\r\nEnter your choice [T] ? ";

// The report colours each percent sign and the credits and holds amounts, so digits a macro reads
// can sit between escape sequences.
const std::string kCommerce =
    "T\r\n\r\nCommerce report for Prinx: 06:12:44 PM Sat Dec 12, 2026\r\n\r\n"
    "-=-=-        Docking Log        -=-=-\r\nNo current ship docking log on file.\r\n\r\n"
    " Items     Status  Trading % of max OnBoard\r\n"
    " -----     ------  ------- -------- -------\r\n"
    "Fuel Ore   Selling   2500    100\x1b[1;31m%\x1b[0m       0\r\n"
    "Organics   Buying    1850     93\x1b[1;31m%\x1b[0m       0\r\n"
    "Equipment  Buying     820     41\x1b[1;31m%\x1b[0m       0\r\n\r\n"
    "You have \x1b[1;33m374,999\x1b[0m credits and \x1b[1;33m60\x1b[0m empty cargo holds.\r\n\r\n"
    "We are selling up to 2500.  You have 0 in your holds.\r\n";

// A purchase of 60 holds of Fuel Ore up to the first offer prompt; the
// price with a colour change inside it.
std::vector<std::string> BuyingUpToTheOffer(const std::string& offerPrompt = "Your offer [1,562] ? ") {
  // One segment more than keys: an empty first one, then one reply per key. The price 1,562
  // carries a colour change between its digits; the default first offer of 1500 is 0.96 of it,
  // 1499.52 rounded.
  return {"", kPortMenu, kCommerce + "How many holds of Fuel Ore do you want to buy [60]? ",
          "60\r\n\r\nAgreed, 60 units.\r\n\r\nWe'll sell them for 1,5\x1b[1;36m62\x1b[0m credits.\r\n\r\n" +
              offerPrompt};
}

// Appended to an echoed offer: the port takes it, grants experience and reports the credits before
// the prompt returns.
const std::string kDealTaken =
    "\r\n\r\nYou will put me out of business, I'll take your offer.\r\n"
    "For your great trading you receive 2 experience point(s).\r\n\r\n"
    "You have 373,498 credits and 0 empty cargo holds.\r\n\r\n" + kCommandPrompt;

// Answers after which the port asks for an offer again at the same price.
const std::vector<std::string> kJokes = {
    "Get real ion-brain, make me a real offer.",
    "This is the big leagues Jr.  Make a real offer.",
    "My patience grows short with you.",
    "I have much better things to do than waste my time.  Try again.",
    "HA! HA, ha hahahhah hehehe hhhohhohohohh!  You choke me up!",
    "Quit playing around, you're wasting my time!",
    "Make a real offer or get the h*ll out of here!",
    "WHAT?!@!? you must be crazy!",
    "So, you think I'm as stupid as you look? Make a real offer.",
    "What do you take me for, a fool?  Make a real offer!",
};

// Answers that end the haggle with no deal.
const std::vector<std::string> kRejections = {
    "Swine, go peddle your wares somewhere else, you make me sick.",
    "I see you are as stupid as you look, get lost...",
    "HA!  You think me a fool?  Thats insane!  Get out of here!",
    "Get lost creep, that junk isn't worth half that much!",
    "I think you'd better leave if you value your life!",
    "We're not interested.",
};

// Shares one terminal, a set of port terms and the captured refusal row across the steps of a
// test.
class LaterGameTest : public MacroTest {
 protected:
  LaterGameTest() {
    // Runs before each read from the line, so a row drawn and later replaced is still caught.
    tt.line.beforeRead = [this] {
      const std::string row = tt.Row(12);
      // Keeps the latest row 12 that carries the refusal box's text.
      if (row.find("The game says") != std::string::npos) box = row;
    };
  }
  // Default terms; the buy ratio at index 1 starts at 0.96, as the rejection test checks.
  PortTerms terms = StartingTerms(TradeSettings{});
  std::string box;  // the refusal box's row, once shown
};

TEST_F(LaterGameTest, AnOfferPromptWithoutTheBlankBeforeItsQuestionMarkIsAnswered) {
  // The same prompt with "]?" instead of "] ?".
  std::vector<std::string> segments = BuyingUpToTheOffer("Your offer [1,562]? ");
  segments.push_back("1500" + kDealTaken);
  ScriptedGame game(tt.line, Later(segments), {"P", "T", "60\r", "1500\r"});
  AltQAfterMs(120'000);  // ends a macro left waiting
  VisitPort(w, "SBX", 1, terms, HoldPlan{0, 60, 60, 0}, 2);
  EXPECT_TRUE(w.running);
  EXPECT_EQ(game.sent, "PT60\r1500\r");
}

// Each joke gets a fresh terminal, game and terms, so nothing learned or pressed carries from one
// joke to the next.
TEST_F(LaterGameTest, AJokeAtTheOfferGetsANewOfferAtTheSamePrice) {
  // Each joke, in turn, at the first offer of 1500 (0.96 of 1,562): the
  // port asks again at the same price, and the macro offers one more.
  for (const std::string& joke : kJokes) {
    TestTerminal local;
    local.OpenLine();
    // Ten simulated minutes bound a run that would otherwise wait.
    local.clock.limitMs = 10 * 60'000;
    // Presses Alt-Q once, only after 120 simulated seconds with nothing to read.
    local.console.whenEmpty = [&local, pressed = false](FakeConsole& c) mutable {
      if (!pressed && local.clock.nowMs > 120'000) {  // ends a macro left waiting
        pressed = true;
        c.Extended(scan::AltQ);
      }
    };
    std::vector<std::string> segments = BuyingUpToTheOffer();
    // The joke in red, then the same prompt at the same price.
    segments.push_back("1500\r\n\r\n\x1b[1;31m" + joke + "\x1b[0m\r\n\r\nYour offer [1,562] ? ");
    segments.push_back("1501" + kDealTaken);
    ScriptedGame game(local.line, Later(segments), {"P", "T", "60\r", "1500\r", "1501\r"});
    MacroWait lw(local.t);
    PortTerms localTerms = StartingTerms(TradeSettings{});
    // Passing means the macro answers the joke with 1501, one above its first offer, and takes the
    // deal.
    VisitPort(lw, "SBX", 1, localTerms, HoldPlan{0, 60, 60, 0}, 2);
    EXPECT_TRUE(lw.running) << joke;
    EXPECT_EQ(game.sent, "PT60\r1500\r1501\r") << joke;
    // The macro still runs after the deal: its next move is sent after the offers.
    MoveToPort(lw, "391");
    EXPECT_EQ(game.sent, "PT60\r1500\r1501\r391") << joke;
  }
}

// Three jokes are answered with a raised offer each; the fourth ends the haggle.
TEST_F(LaterGameTest, AFourthJokeStopsTheHaggleWithTheGamesWords) {
  std::vector<std::string> segments = BuyingUpToTheOffer();
  std::vector<std::string> keys = {"P", "T", "60\r"};
  for (int i = 0; i < 4; ++i) {
    // Offers 1500 to 1503, each met by the same joke.
    keys.push_back(std::to_string(1500 + i) + "\r");
    segments.push_back(std::to_string(1500 + i) + "\r\n\r\nMy patience grows short with you.\r\n\r\nYour offer [1,562] ? ");
  }
  AltQAfterMs(120'000);  // ends a macro that would go on offering
  ScriptedGame game(tt.line, Later(segments), keys);
  VisitPort(w, "SBX", 1, terms, HoldPlan{0, 60, 60, 0}, 2);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(game.sent, "PT60\r1500\r1501\r1502\r1503\r");
  // Nine tones mark a stop, here and in the refusal and bust tests.
  EXPECT_EQ(Tones(), 9);
  // The refusal box quotes the port's last words.
  EXPECT_NE(box.find("\"My patience grows short with you.\""), std::string::npos) << box;
  MoveToPort(w, "391");
  EXPECT_EQ(game.sent, "PT60\r1500\r1501\r1502\r1503\r") << "a stopped macro sends nothing";
}

// Selling asks 1.04 of the bid, 1716 times 1.04 is 1784.64, so 1785; after the joke it asks 1784.
TEST_F(LaterGameTest, AJokeWhileSellingLowersTheOfferByOne) {
  ScriptedGame game(
      tt.line,
      Later(std::vector<std::string>{
          "", kPortMenu, kCommerce + "How many holds of Fuel Ore do you want to sell [60]? ",
          "60\r\n\r\nAgreed, 60 units.\r\n\r\nWe'll buy them for 1,716 credits.\r\n\r\nYour offer [1,716] ? ",
          "1785\r\n\r\nWHAT?!@!? you must be crazy!\r\n\r\nYour offer [1,716] ? ",
          "1784\r\n\r\nI hate haggling, they're all yours.\r\n\r\nYou have 376,783 credits and 60 empty cargo "
          "holds.\r\n\r\n" + kCommandPrompt}),
      {"P", "T", "\r", "1785\r", "1784\r"});
  // The empty key answers the holds prompt with its default of 60.
  VisitPort(w, "BSX", 1, terms, HoldPlan{0, 60, 60, 0}, 1);
  EXPECT_TRUE(w.running);
  EXPECT_EQ(game.sent, "PT\r1785\r1784\r");
}

// Two deals planned, so a macro that took the credits line as a closed deal would go on to send
// more keys.
TEST_F(LaterGameTest, APortThatEndsTheHaggleStopsTheMacroAndNoDealIsTaken) {
  // Each rejection, in turn; the credits line after it shows the holds
  // unchanged and is no closed deal.
  for (const std::string& rejection : kRejections) {
    TestTerminal local;
    local.OpenLine();
    local.clock.limitMs = 10 * 60'000;
    std::string shown;
    // A local capture of row 12, like the fixture's, for this terminal.
    local.line.beforeRead = [&] {
      const std::string row = local.Row(12);
      if (row.find("The game says") != std::string::npos) shown = row;
    };
    local.console.whenEmpty = [&local, pressed = false](FakeConsole& c) mutable {
      if (!pressed && local.clock.nowMs > 120'000) {
        pressed = true;
        c.Extended(scan::AltQ);
      }
    };
    std::vector<std::string> segments = BuyingUpToTheOffer();
    // The credits line after the rejection repeats the credits and holds from before the haggle.
    segments.push_back("1500\r\n\r\n" + rejection + "\r\n\r\nYou have 374,999 credits and 60 empty cargo holds.\r\n\r\n" +
                       kCommandPrompt);
    ScriptedGame game(local.line, Later(segments), {"P", "T", "60\r", "1500\r"});
    MacroWait lw(local.t);
    PortTerms localTerms = StartingTerms(TradeSettings{});
    // Two purchases planned: a deal taken here would go on to the next.
    VisitPort(lw, "SSX", 2, localTerms, HoldPlan{0, 60, 60, 0}, 2);
    EXPECT_FALSE(lw.running) << rejection;
    EXPECT_EQ(game.sent, "PT60\r1500\r") << rejection;
    // Only the opening 20 characters of the rejection, after the quote that opens it, are looked
    // for in the box.
    EXPECT_NE(shown.find("The game says: \"" + rejection.substr(0, 20)), std::string::npos) << shown;
    // The haggle taught nothing: no closed deal, so the starting ratio stands.
    EXPECT_EQ(localTerms.buyRatio[1], 0.96) << "nothing learned from a deal that was not made";
  }
}

// A port that neither buys nor sells answers the trade key with a refusal and the command prompt,
// with no holds question.
TEST_F(LaterGameTest, APortWithNothingToTradeIsARefusal) {
  ScriptedGame game(
      tt.line,
      Later(std::vector<std::string>{
          "", kPortMenu,
          "T\r\n\r\nYou don't have anything they want, and they don't have anything you can buy.\r\n\r\n"
          "You have 374,999 credits and 60 empty cargo holds.\r\n\r\n" + kCommandPrompt}),
      {"P", "T"});
  VisitPort(w, "SBX", 1, terms, HoldPlan{0, 60, 60, 0}, 2);
  EXPECT_FALSE(w.running) << "the macro would shuttle between the ports for ever";
  EXPECT_EQ(game.sent, "PT");
  EXPECT_EQ(Tones(), 9);
  EXPECT_NE(box.find("You don't have anything they want"), std::string::npos) << box;
}

TEST_F(LaterGameTest, PromptsErasedAndDrawnAgainAreAnsweredOnce) {
  // The offer prompt and the command prompt each erased, a message shown
  // and the prompt drawn again, before the macro answers.
  std::vector<std::string> segments = BuyingUpToTheOffer();
  // A CR and erase-to-end-of-line wipe the offer prompt, a message follows, then the prompt is
  // drawn again; the macro must send one offer, not two.
  segments.back() += "\r\x1b[KYou recover 9 of your turns.\r\nYour offer [1,562] ? ";
  // The same erase and redraw for the command prompt after the deal.
  segments.push_back("1500" + kDealTaken + "\r\x1b[K\x1b[1;33mYou recover 2 of your turns.\r\n" + kCommandPrompt);
  // The reply to the move, so the test can check that the move was sent once.
  segments.push_back("391\r\n\r\nWarping to Sector 391\r\n\r\n" + kCommandPrompt);
  // The keys expect one 1500 and one 391, so an answer to the erased prompt would show as an extra
  // key.
  ScriptedGame game(tt.line, Later(segments), {"P", "T", "60\r", "1500\r", "391"});
  AltQAfterMs(120'000);
  VisitPort(w, "SBX", 1, terms, HoldPlan{0, 60, 60, 0}, 2);
  MoveToPort(w, "391");
  EXPECT_TRUE(w.running);
  EXPECT_EQ(game.sent, "PT60\r1500\r391");
}

TEST_F(LaterGameTest, PrivateAndContinuedTransmissionsArePassedOver) {
  // Someone else's message, after each heading, reads like the port's
  // rejection or its price: the haggle goes on as recorded.
  const std::vector<std::string> headings = {
      "\x1b[1;33mIncoming transmission from \x1b[1;36mDex Harrow\x1b[1;33m:\r\n",
      "\x1b[1;33mContinuing transmission from \x1b[1;36mDex Harrow\x1b[1;33m on channel 3:\r\n",
      "\x1b[1;33mIncoming transmission from Finch on Federation comm-link:\r\n",
      "\x1b[1;31mA blaring message comes screaming across your sub-space radio:\r\n",
  };
  // Each message copies a port rejection, a price line or the rejection also in the rejection
  // list, so any of them read as the port's own would change the haggle.
  const std::vector<std::string> messages = {"We're not interested.", "We'll sell them for 1,200 credits.",
                                             "Get lost creep, that junk isn't worth half that much!"};
  for (const std::string& heading : headings) {
    for (const std::string& message : messages) {
      TestTerminal local;
      local.OpenLine();
      local.clock.limitMs = 10 * 60'000;
      local.console.whenEmpty = [&local, pressed = false](FakeConsole& c) mutable {
        if (!pressed && local.clock.nowMs > 120'000) {
          pressed = true;
          c.Extended(scan::AltQ);
        }
      };
      std::vector<std::string> segments = BuyingUpToTheOffer();
      // After the transmission ends, the port's real counter-offer of 1,552 and the next prompt
      // follow.
      segments.push_back("1500\r\n\r\n" + heading + "\x1b[0;32m" + message + "\r\nFederation comm-link terminated.\r\n" +
                         "\r\nWe'll sell them for 1,552 credits.\r\n\r\nYour offer [1,552] ? ");
      segments.push_back("1523" + kDealTaken);
      // The recorded second offer is 1523, the one the macro must make at 1,552.
      ScriptedGame game(local.line, Later(segments), {"P", "T", "60\r", "1500\r", "1523\r"});
      MacroWait lw(local.t);
      PortTerms localTerms = StartingTerms(TradeSettings{});
      VisitPort(lw, "SBX", 1, localTerms, HoldPlan{0, 60, 60, 0}, 2);
      EXPECT_TRUE(lw.running) << heading << message;
      EXPECT_EQ(game.sent, "PT60\r1500\r1523\r") << heading << message;
    }
  }
}

// ---------------------------------------------------------------- stealing

const std::vector<std::string> kLaterTheftKeys = {"P", "R", "N", "S", "3", "20\r"};

// The thievery dialogue up to the swipe question, then the outcome after the number of holds; the
// port menu here has no colour.
std::vector<std::string> LaterTheft(const std::string& swipe, const std::string& outcome) {
  return Later(std::vector<std::string>{
      "",
      "P\r\n\r\n\x1b[1;44m<Port>\x1b[0m\r\n\r\nDocking...\r\n\r\n<A> Attack this Port\r\n<T> Trade at this Port\r\n"
      "<Q> Quit, nevermind\r\n\r\nEnter your choice [T] ? ",
      "R\r\n\r\n\x1b[1;44m<Thievery>\x1b[0m\r\n\r\nDo you want instructions (Y/N) [N]? ",
      "N\r\n\r\n\x1b[35m(\x1b[1;33mR\x1b[0;35m)ob this port, (\x1b[1;33mS\x1b[0;35m)teal product ? ",
      "S\r\n\r\nWhich product? ",
      "3\r\n\r\nYou have 20 empty cargo holds.\r\n\r\n" + swipe,
      "20\r\n\r\n" + outcome});
}

// The later swipe prompt puts the question mark before the bracketed default.
const std::string kSwipe = "How many holds of Equipment do you want to swipe? [20] ";

// Adds the flag passed to each theft, false so each theft starts with the port menu.
class LaterStealTest : public LaterGameTest {
 protected:
  bool afterVisit = false;
};

TEST_F(LaterStealTest, TheLaterDialogueIsDrivenToASuccess) {
  // Both forms of the swipe prompt must lead to the same keys and a success.
  for (const std::string& swipe : {kSwipe, std::string("Equipment to swipe? [20] ")}) {
    TestTerminal local;
    local.OpenLine();
    local.clock.limitMs = 10 * 60'000;
    local.console.whenEmpty = [&local, pressed = false](FakeConsole& c) mutable {
      if (!pressed && local.clock.nowMs > 120'000) {
        pressed = true;
        c.Extended(scan::AltQ);
      }
    };
    ScriptedGame game(local.line,
                      LaterTheft(swipe, "\x1b[1;32mSuccess!\x1b[0m\r\n\r\nFor your daring you receive 4 experience "
                                        "point(s).\r\n\r\n" + kCommandPrompt),
                      kLaterTheftKeys);
    MacroWait lw(local.t);
    StealEquipment(lw, afterVisit, 20, StealMode::HalfSteal);
    EXPECT_TRUE(lw.running) << swipe;
    // P docks, R chooses thievery, N declines instructions, S steals, 3 picks Equipment, 20 holds.
    EXPECT_EQ(game.sent, "PRNS320\r") << swipe;
    // Row 1 shows the title for the half-steal mode.
    EXPECT_EQ(local.Row(1).substr(0, 59), TheftTitle(StealMode::HalfSteal)) << swipe;
  }
}

// Being caught stops the macro after the keys of the theft, with the tones.
TEST_F(LaterStealTest, BustedInTheLaterDialogueStopsWithTheTune) {
  ScriptedGame game(tt.line,
                    LaterTheft(kSwipe, "\x1b[1;31mSuddenly you're Busted!\x1b[0m\r\n\r\nFor getting caught you lose "
                                       "10 experience point(s).\r\n\r\n" + kCommandPrompt),
                    kLaterTheftKeys);
  StealEquipment(w, afterVisit, 20, StealMode::StealSell);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(game.sent, "PRNS320\r");
  EXPECT_EQ(Tones(), 9);
}

// The port's answer to too many holds is a refusal, shown in the box.
TEST_F(LaterStealTest, TooManyHoldsToSwipeIsARefusal) {
  ScriptedGame game(tt.line,
                    LaterTheft(kSwipe, "There aren't that many holds of Equipment at this port!\r\n\r\n" +
                                           kCommandPrompt),
                    kLaterTheftKeys);
  StealEquipment(w, afterVisit, 20, StealMode::StealSell);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(game.sent, "PRNS320\r");
  EXPECT_NE(box.find("There aren't that many holds"), std::string::npos) << box;
}

TEST_F(LaterStealTest, TheFivePointSaleAnswersAJokeWithALowerOffer) {
  // The last sale remembered at 900 for a bid of 820: 900 is asked again;
  // the joke brings the ask down to the multiple of 5 below it.
  ScriptedGame game(
      tt.line,
      Later(std::vector<std::string>{
          "", kPortMenu, "T\r\n\r\nHow many holds of Equipment do you want to sell [20]? ",
          "20\r\n\r\nAgreed, 20 units.\r\n\r\nWe'll buy them for 820 credits.\r\n\r\nYour offer [820] ? ",
          "900\r\n\r\nQuit playing around, you're wasting my time!\r\n\r\nYour offer [820] ? ",
          "895\r\n\r\nYou have 375,894 credits and 60 empty cargo holds.\r\n\r\n" + kCommandPrompt}),
      {"P", "T", "\r", "900\r", "895\r"});
  // The remembered sale: asked 900 against a bid of 820.
  FivePointMemory memory{900, 820};
  // 895 is the multiple of 5 below 900; the empty key takes the default 20 holds.
  FivePointSell(w, "BSB", 1, memory, HoldPlan{0, 0, 0, 20}, 1);
  EXPECT_TRUE(w.running);
  EXPECT_EQ(game.sent, "PT\r900\r895\r");
}

}  // namespace
}  // namespace corvane::testing
