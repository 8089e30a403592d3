// One visit and one move of the trade macro against recorded and scripted
// game text: the keys it sends, when it stops, what it learns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "macros/trade.h"
#include "sectors/sector_state.h"
#include "macros/trade_display.h"
#include "macro_test.h"
#include "screen/windows.h"
#include "scripted_game.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

class TradeVisitTest : public MacroTest {
 protected:
  PortTerms terms = StartingTerms(TradeSettings{});
};

TEST_F(TradeVisitTest, RecordedBuyingVisitAndMoveKeyForKey) {
  Transcript script = LoadTranscript("port-buy-haggle");
  ScriptedGame game(tt.line, script.segments, script.keys);
  // Kappa Arcturi (class 3) against Zeta Draconis (class 2), 60 holds.
  VisitPort(w, "SBX", 1, terms, HoldPlan{0, 60, 60, 0}, 2);
  ASSERT_TRUE(w.running);
  // The terms the haggle started from, blue on cyan in the status line.
  EXPECT_EQ(tt.Row(1).substr(0, 53), " Buy[Fuel Ore] =  0.960 \xFE\xFE Factor[Fuel Ore] =  2.3333");
  EXPECT_EQ(tt.Attr(1, 1), 0x31);
  EXPECT_EQ(tt.t.screen.window.top, 2) << "back in the terminal window";
  MoveToPort(w, "391");
  EXPECT_EQ(game.sent, game.Keys());
  EXPECT_EQ(game.answered, script.keys.size());
  EXPECT_EQ(tt.Attr(1, 1), 0x3F) << "the title is back, white on cyan";
  EXPECT_TRUE(w.running);
  // Two counter-offers, the first move (10) below deltaOffer: only the
  // opening ratio was re-estimated, at the first counter-offer.
  EXPECT_NEAR(terms.buyRatio[1], (1500 + 10 * 3.3333333) / 1562, 1e-12);
  EXPECT_EQ(terms.factor[1], 2.3333333);
}

TEST_F(TradeVisitTest, RecordedSellingVisitAndMoveKeyForKey) {
  Transcript script = LoadTranscript("port-sell-haggle");
  ScriptedGame game(tt.line, script.segments, script.keys);
  VisitPort(w, "BSX", 1, terms, HoldPlan{0, 60, 60, 0}, 2);
  ASSERT_TRUE(w.running);
  MoveToPort(w, "274");
  EXPECT_EQ(game.sent, game.Keys());
  // Sold after one counter-offer, closed by the P-Probe's 98.43%.
  EXPECT_NEAR(terms.factor[1], (1785 - 1752 / 0.9843) / 14, 1e-9);
  // Organics bought at the first offer, one experience point: 1 less.
  EXPECT_NEAR(terms.buyRatio[2], 0.95, 1e-12);
}

TEST_F(TradeVisitTest, QuantityRefusalTakesWhatThePromptOffers) {
  // 60 holds asked, "You don't have room for that many.", and the prompt
  // again offering [40]: the macro takes the 40 and haggles on, until the
  // port breaks the haggle off as it did when the transcript was recorded.
  Transcript script = LoadTranscript("port-refusals");
  ScriptedGame game(tt.line, script.segments, script.keys);
  TradeRun run;
  VisitPort(w, "SBX", 1, terms, HoldPlan{0, 60, 60, 0}, 2, &run);
  EXPECT_EQ(game.sent, game.Keys()) << "60, then the 40 offered, then the offers";
  EXPECT_EQ(run.quantitiesRetaken, 1);
  EXPECT_EQ(run.lastRefusal, "You don't have room for that many.");
  EXPECT_EQ(w.refusal, "We're not interested.") << "only the haggle's refusal stopped it";
  EXPECT_FALSE(w.running);
}

TEST_F(TradeVisitTest, HaggleRefusalStopsWithTheTune) {
  ScriptedGame game(tt.line,
                    {"Enter your choice [T] ? ",
                     "T\r\nHow many holds of Fuel Ore do you want to buy [40]? ",
                     "40\r\nAgreed, 40 units.\r\n\r\nWe'll sell them for 1,041 credits.\r\n"
                     "Your offer [1,041] ? ",
                     "999\r\n\r\nWe're not interested.\r\n\r\nCommand [TL=00:00:00]:[274] (?=Help)? "},
                    {"P", "T", "40\r", "999\r"});
  VisitPort(w, "SBX", 1, terms, HoldPlan{0, 40, 0, 0}, 2);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(game.sent, "PT40\r999\r");
  EXPECT_EQ(Tones(), 9);
}

TEST_F(TradeVisitTest, AltQMidHaggleStopsAtOnce) {
  Transcript script = LoadTranscript("port-buy-haggle");
  ScriptedGame game(tt.line, script.segments, script.keys);
  game.SilentAfter(3);  // the port thinks over the offer of 1500
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (game.answered == 4) c.Extended(scan::AltQ);
  };
  VisitPort(w, "SBX", 1, terms, HoldPlan{0, 60, 60, 0}, 2);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(game.sent, "PT60\r1500\r");
  MoveToPort(w, "391");
  EXPECT_EQ(game.sent, "PT60\r1500\r") << "a stopped macro sends nothing more";
  EXPECT_EQ(Tones(), 0);
}

TEST_F(TradeVisitTest, SuggestedAmountAboveTwiceThePriceIsTakenAsTheMove) {
  ScriptedGame game(tt.line,
                    {"Enter your choice [T] ? ",
                     "T\r\nHow many holds of Equipment do you want to buy [10]? ",
                     "10\r\nWe'll sell them for 500 credits.\r\nYour offer [1,200] ? ",
                     "2113\r\nYou have 1 credits and 0 empty cargo holds.\r\n"},
                    {"P", "T", "10\r", "2113\r"});
  VisitPort(w, "BBS", 1, terms, HoldPlan{0, 0, 0, 10}, 1);
  // 480 for a price of 500, then the suggested 1,200 as a move of 700:
  // 480 + round(2.3333333 * 700).
  EXPECT_EQ(game.sent, "PT10\r2113\r");
  EXPECT_TRUE(w.running);
}

TEST_F(TradeVisitTest, ProductsOutsideThePlanAreAnsweredZero) {
  // Port "BSB" after marking "XSB": Fuel Ore is not carried, Organics is
  // sold here, Equipment bought here.
  ScriptedGame game(
      tt.line,
      {"Enter your choice [T] ? ",
       "T\r\nHow many holds of Fuel Ore do you want to sell [20]? ",
       "0\r\nHow many holds of Equipment do you want to sell [20]? ",
       "20\r\nWe'll buy them for 1,000 credits.\r\nYour offer [1,000] ? ",
       "1040\r\nYou have 9 credits and 40 empty cargo holds.\r\n"
       "How many holds of Fuel Ore do you want to buy [40]? ",
       "0\r\nHow many holds of Organics do you want to buy [40]? ",
       "40\r\nWe'll sell them for 2,000 credits.\r\nYour offer [2,000] ? ",
       "1920\r\nYou have 0 credits and 0 empty cargo holds.\r\n\r\nCommand [TL=00:00:00]:[9] (?=Help)? "},
      {"P", "T", "0\r", "\r", "1040\r", "0\r", "40\r", "1920\r"});
  // Expected prompts 3: the sale, the unplanned purchase (counted), the
  // purchase. The unplanned sale does not count.
  VisitPort(w, "XSB", 1, terms, HoldPlan{0, 0, 40, 0}, 3);
  EXPECT_EQ(game.sent, game.Keys());
  EXPECT_EQ(game.answered, 8u);
  EXPECT_NEAR(terms.sellRatio[3], 1.07, 1e-12) << "credits report after the first offer";
  EXPECT_NEAR(terms.buyRatio[2], 0.93, 1e-12);
}

TEST_F(TradeVisitTest, HaggleAbove32767Credits) {
  ScriptedGame game(tt.line,
                    {"Enter your choice [T] ? ",
                     "T\r\nHow many holds of Equipment do you want to buy [500]? ",
                     "500\r\nWe'll sell them for 52,480 credits.\r\nYour offer [52,480] ? ",
                     "50381\r\nWe'll sell them for 51,900 credits.\r\nYour offer [51,900] ? ",
                     "51734\r\nYou have 48,266 credits and 0 empty cargo holds.\r\n"},
                    {"P", "T", "500\r", "50381\r", "51734\r"});
  VisitPort(w, "BBS", 1, terms, HoldPlan{0, 0, 0, 500}, 1);
  EXPECT_EQ(game.sent, game.Keys());
  EXPECT_TRUE(w.running);
  // Closed after one counter-offer with a credits report.
  EXPECT_NEAR(terms.factor[3], std::abs(51734 * 0.98 - 50381) / 580, 1e-9);
}

// The box quoting the game's reason is on the screen while the macro pauses.
std::string RefusalBoxRow(TestTerminal& tt) {
  std::string row = tt.Row(12);
  return row.find("The game says") != std::string::npos ? row : std::string();
}

TEST_F(TradeVisitTest, CreditsRefusalEndsTheHaggleWithTheReasonAndTheTune) {
  // The player cannot pay the first offer: the game refuses it and asks
  // for an offer again. The refusal is no counter-offer at price 0.
  ScriptedGame game(tt.line,
                    {"Enter your choice [T] ? ",
                     "T\r\nHow many holds of Fuel Ore do you want to buy [60]? ",
                     "60\r\nAgreed, 60 units.\r\n\r\nWe'll sell them for 1,562 credits.\r\nYour offer [1,562] ? ",
                     "1500\r\n\r\n\x1b[1;31mYou don't have that many credits.\r\n\x1b[0;35mYour offer [1,562] ? "},
                    {"P", "T", "60\r", "1500\r"});
  std::string box;
  tt.line.beforeRead = [&] {
    if (std::string row = RefusalBoxRow(tt); !row.empty()) box = row;
  };
  AltQAfterMs(120'000);  // ends a macro that would go on offering
  VisitPort(w, "SBX", 1, terms, HoldPlan{0, 60, 60, 0}, 2);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(game.sent, "PT60\r1500\r") << "nothing sent after the refusal";
  EXPECT_EQ(Tones(), 9);
  EXPECT_NE(box.find("\"You don't have that many credits.\""), std::string::npos) << box;
}

TEST_F(TradeVisitTest, OtherPlayersLinesEndingInCreditsAreNoCounterOffer) {
  // Between the offer of 1500 and the port's counter of 1,552, a line of
  // someone else's; the haggle goes on exactly as recorded (1523, 1545).
  const std::vector<std::string> foreign = {
      "\x1b[1;36mKaela Voss: \x1b[0;32mI paid 1,200 credits.\r\n",
      "\x1b[1;33mIncoming transmission from Kaela Voss on channel 1:\r\n\x1b[0;32mI paid 1,200 credits.\r\n",
      "\x1b[1;34mFedComm: We'll sell them for 1,200 credits.\r\n",
      "\x1b[1;32mOrin Hale warps into the sector. He paid 99 credits.\r\n",
      // The forms of the practice game's live mode; a transmission's
      // message stands on a line of its own and may read like the game.
      "\x1b[0;32mSub-space radio (\x1b[1;33m3\x1b[0;32m) \x1b[1;36mDex Harrow\x1b[0;32m: \x1b[0;36mWe're not "
      "interested.\r\n",
      "\x1b[1;36mFinch\x1b[0;32m hails you: \x1b[1;33mYour offer [1,200] ? Mine was lower.\r\n",
      "\x1b[0;35mIncoming transmission from \x1b[1;36mSable Ortiz\x1b[0;35m on channel \x1b[1;33m4\x1b[0;35m:\r\n"
      "\x1b[0;36mWe'll sell them for 1,200 credits.\r\n",
      "\x1b[0;35mIncoming transmission from \x1b[1;36mFinch\x1b[0;35m on channel \x1b[1;33m1\x1b[0;35m:\r\n"
      "\x1b[0;36mYour offer [1,200] ? Mine was lower.\r\n",
      "\x1b[0;35mIncoming transmission from \x1b[1;36mFinch\x1b[0;35m on channel \x1b[1;33m1\x1b[0;35m:\r\n"
      "\x1b[0;36mWe're not interested.\r\n",
  };
  for (const std::string& line : foreign) {
    TestTerminal local;
    local.OpenLine();
    local.clock.limitMs = 10 * 60'000;
    SelectWindow(local.t.screen, TerminalWindow);
    local.console.whenEmpty = [&local, pressed = false](FakeConsole& c) mutable {
      if (!pressed && local.clock.nowMs > 120'000) {  // ends a macro gone astray
        pressed = true;
        c.Extended(scan::AltQ);
      }
    };
    MacroWait lw(local.t);
    PortTerms localTerms = StartingTerms(TradeSettings{});
    Transcript script = LoadTranscript("port-buy-haggle");
    std::string& answer = script.segments[4];  // the game's answer to 1500
    const std::size_t echo = answer.find("1500\r\n");
    ASSERT_NE(echo, std::string::npos);
    answer.insert(echo + 6, line);
    ScriptedGame game(local.line, script.segments, script.keys);
    VisitPort(lw, "SBX", 1, localTerms, HoldPlan{0, 60, 60, 0}, 2);
    MoveToPort(lw, "391");
    EXPECT_TRUE(lw.running) << line;
    EXPECT_EQ(game.sent, game.Keys()) << line;
  }
}

TEST_F(TradeVisitTest, AForeignLineAfterAnyLineOfTheRecordedVisitsChangesNoKey) {
  // Each recorded visit, with someone else's line put after one of its
  // lines, every line in turn: the keys stay the recorded ones.
  const std::vector<std::string> foreign = {
      "\x1b[0;32mSub-space radio (3) Dex Harrow: \x1b[0;36mWe'll sell them for 1,200 credits.\r\n",
      "\x1b[0;35mIncoming transmission from Finch on channel 1:\r\n\x1b[0;36mWe're not interested.\r\n",
      "\x1b[1;36mMara Quillon\x1b[0;32m hails you: \x1b[1;33mYour offer [1,200] ? Mine was lower.\r\n",
      "\x1b[1;34mFederation comm-link: \x1b[0;32mSector 12 > 34 is closed to traffic.\r\n",
  };
  struct Visit {
    std::string transcript;
    PortType type;
    std::size_t keys;  // the visit's keys (the move after it is left out)
    std::string sent;  // "" : the recorded keys
  };
  const Visit visits[] = {{"port-buy-haggle", "SBX", 6, ""},
                          {"port-sell-haggle", "BSX", 7, ""},
                          // the refused 60, then the 40 the prompt offers
                          {"port-refusals", "SBX", 3, "PT60\r40\r"}};
  int runs = 0;
  for (const Visit& v : visits) {
    const Transcript script = LoadTranscript(v.transcript);
    for (std::size_t segment = 0; segment < v.keys; ++segment) {
      const std::string& text = script.segments[segment];
      for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
        TestTerminal local;
        local.OpenLine();
        local.clock.limitMs = 10 * 60'000;
        SelectWindow(local.t.screen, TerminalWindow);
        local.console.whenEmpty = [&local, pressed = false](FakeConsole& c) mutable {
          if (!pressed && local.clock.nowMs > 120'000) {  // ends a macro gone astray
            pressed = true;
            c.Extended(scan::AltQ);
          }
        };
        Transcript live = script;
        live.segments[segment].insert(at + 2, foreign[static_cast<std::size_t>(runs) % foreign.size()]);
        ++runs;
        std::vector<std::string> keys(live.keys.begin(), live.keys.begin() + static_cast<long>(v.keys));
        ScriptedGame game(local.line, live.segments, keys);
        MacroWait lw(local.t);
        PortTerms localTerms = StartingTerms(TradeSettings{});
        VisitPort(lw, v.type, 1, localTerms, HoldPlan{0, 60, 60, 0}, 2);
        const std::string expected = v.sent.empty() ? game.Keys() : v.sent;
        EXPECT_EQ(game.sent, expected) << v.transcript << " segment " << segment << " at " << at;
      }
    }
  }
  EXPECT_GT(runs, 60);
}

TEST_F(TradeVisitTest, AltQDuringAPauseStopsTheMacroBeforeItsNextKey) {
  Transcript script = LoadTranscript("port-buy-haggle");
  ScriptedGame game(tt.line, script.segments, script.keys);
  // Pressed in the pause between the port's menu and "T".
  AltQWhenRead([&] {
    if (game.answered != 1) return false;
    for (int row = 2; row <= 25; ++row)
      if (tt.Row(row).find("Enter your choice") != std::string::npos) return true;
    return false;
  });
  VisitPort(w, "SBX", 1, terms, HoldPlan{0, 60, 60, 0}, 2);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(game.sent, "P");
  MoveToPort(w, "391");
  EXPECT_EQ(game.sent, "P") << "a stopped macro sends nothing";
}

TEST_F(TradeVisitTest, AltQWhileTheGamesTextArrivesStopsTheMacroBeforeItsNextKey) {
  Transcript script = LoadTranscript("port-buy-haggle");
  ScriptedGame game(tt.line, script.segments, script.keys);
  // Pressed as the port's price and the offer prompt come in: the key
  // waits behind the text, but no offer may go out after it.
  AltQWhenRead([&] { return game.answered == 3 && !tt.line.incoming.empty(); });
  VisitPort(w, "SBX", 1, terms, HoldPlan{0, 60, 60, 0}, 2);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(game.sent, "PT60\r");
  EXPECT_EQ(Tones(), 0);
}

TEST(TradeNamesTest, SectorNamesTakeEnterWhileAFurtherDigitCouldNameASector) {
  struct Case {
    int universe;
    std::string name;
    std::string keys;
  };
  for (const Case& c : std::vector<Case>{{1000, "7", "7\r"},
                                         {1000, "12", "12\r"},
                                         {1000, "100", "100\r"},
                                         {1000, "123", "123"},  // 1230 names no sector
                                         {1000, "234", "234"},
                                         {1000, "1000", "1000"},
                                         {5000, "224", "224\r"},
                                         {5000, "500", "500\r"},
                                         {5000, "2414", "2414"},
                                         {20000, "2000", "2000\r"},
                                         {20000, "19999", "19999"},
                                         {1000, "Sol", "Sol\r"}}) {
    SectorAnalysisState s;
    InitSectorAnalysis(s);
    s.UniverseSize = c.universe;
    EXPECT_EQ(MoveKeys(s, c.name), c.keys) << c.name << " of " << c.universe;
  }
}

TEST_F(TradeVisitTest, AThreeDigitSectorOfA5000SectorUniverseIsEndedWithEnter) {
  // Seed 7 of 5,000 sectors, from port 2414 to port 224: the game waits
  // for a fourth digit or Enter after "224". Told the size, or learning
  // from the game's prompt that the universe is above 1,000 sectors, the
  // macro ends the number.
  for (int told : {5000, 1000}) {
    TestTerminal local;
    local.OpenLine();
    local.clock.limitMs = 10 * 60'000;
    SelectWindow(local.t.screen, TerminalWindow);
    local.console.whenEmpty = [&local, pressed = false](FakeConsole& c) mutable {
      if (!pressed && local.clock.nowMs > 120'000) {  // ends a macro left waiting
        pressed = true;
        c.Extended(scan::AltQ);
      }
    };
    local.t.sectors.UniverseSize = told;
    ScriptedGame game(local.line,
                      {"\r\n\x1b[35mCommand [TL=00:00:00]:[\x1b[1;33m2414\x1b[0;35m] (?=Help)? : ",
                       "224\r\n\r\nWarping to Sector 224\r\n\r\nCommand [TL=00:00:00]:[224] (?=Help)? : "},
                      {"224\r"});
    MacroWait lw(local.t);
    MoveToPort(lw, "224");
    EXPECT_EQ(game.sent, "224\r") << "told " << told;
    EXPECT_TRUE(lw.running) << "told " << told;
    EXPECT_EQ(game.answered, 1u) << "told " << told;
  }
}

TEST_F(TradeVisitTest, MoveAnswersLeftoverPurchasesAndSendsTheName) {
  ScriptedGame game(tt.line,
                    {"How many holds of Organics do you want to buy [20]? ",
                     "0\r\n\r\nCommand [TL=00:00:00]:[9] (?=Help)? ",
                     "12\r\nWarping to Sector 12\r\n\r\nCommand [TL=00:00:00]:[12] (?=Help)? "},
                    {"0\r", "12\r"});
  MoveToPort(w, "12");
  EXPECT_EQ(game.sent, "0\r12\r");
  EXPECT_TRUE(w.running);
  EXPECT_EQ(tt.Row(1).substr(0, 70), std::string(kTradeTitle)) << "the title is back";
}

}  // namespace
}  // namespace corvane::testing
