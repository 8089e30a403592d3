// One theft and one 5 point selling visit against scripted game text: the
// keys sent, the success, the bust with its tune, Alt-Q, what is learned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/steal.h"
#include "macros/steal_display.h"
#include "macro_test.h"
#include "screen/windows.h"
#include "scripted_game.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// The game's command prompt, ending the success text and the visits below.
const std::string kCommandPrompt = "Command [TL=00:00:00]:[274] (?=Help)? ";

// The game's side of a theft of 20 holds, the outcome given.
std::vector<std::string> TheftSegments(const std::string& outcome) {
  // Seven segments for the six keys of kTheftKeys. Segment 0 is empty, each later one begins with
  // the echo of the key it answers, and the last echoes the 20 holds before the outcome.
  return {"",
          "P\r\n\r\n<T> Trade at this Port\r\n<R> Rob this Port\r\n<Q> Quit, nevermind\r\n\r\n"
          "Enter your choice [T] ? ",
          "R\r\n\r\nRob Port\r\n\r\nItems     Status  Trading % of max OnBoard\r\n"
          "Equipment Buying     820    100%       0\r\n[Pause]",
          "\r\r\n<S> Steal Product\r\n<R> Rob Credits\r\n<Q> Quit, nevermind\r\n\r\n"
          "Rob Port command (?=Help)? ",
          "S\r\n\r\nWhich product do you want to steal?\r\n<1> Fuel Ore\r\n<2> Organics\r\n"
          "<3> Equipment\r\n\r\nSteal which product [3] ? ",
          "3\r\n\r\nYou have 20 empty cargo holds.\r\n"
          "How many holds of Equipment do you want to swipe? ",
          "20\r\n" + outcome};
}
const std::vector<std::string> kTheftKeys = {"P", "R", "\r", "S", "3", "20\r"};
// The Success line and the experience line, then the command prompt.
const std::string kSuccess =
    "Success!  You slip away with 20 holds of Equipment.\r\n"
    "For your daring you receive 4 experience point(s).\r\n\r\n" + kCommandPrompt;

// afterVisit is passed by reference to StealEquipment, which clears it after a theft that follows
// a selling visit.
class StealTest : public MacroTest {
 protected:
  bool afterVisit = false;
};

// A successful theft leaves the macro running. Afterwards row 1 shows the mode's title in white on
// cyan, the terminal window starts at row 2, and the caller's prompt delimiters are restored.
TEST_F(StealTest, SuccessfulTheftEndsAtTheCommandPromptWithTheModesTitle) {
  ScriptedGame game(tt.line, TheftSegments(kSuccess), kTheftKeys);
  StealEquipment(w, afterVisit, 20, StealMode::HalfSteal);
  EXPECT_TRUE(w.running);
  EXPECT_EQ(game.sent, "PR\rS320\r");
  EXPECT_EQ(tt.Row(1).substr(0, 59), TheftTitle(StealMode::HalfSteal));
  EXPECT_EQ(tt.Attr(1, 1), 0x3F) << "white on cyan";
  EXPECT_EQ(tt.t.screen.window.top, 2) << "back in the terminal window";
  EXPECT_EQ(Tones(), 0);
  EXPECT_EQ(w.delimiters, kPromptDelimiters) << "the caller's delimiters are back";
}

// The experience line is enough for the macro to go on, even without a Success line before it.
TEST_F(StealTest, ExperienceLineAloneCountsAsSuccess) {
  ScriptedGame game(tt.line,
                    TheftSegments("For your daring you receive 4 experience point(s).\r\n\r\n" + kCommandPrompt),
                    kTheftKeys);
  StealEquipment(w, afterVisit, 20, StealMode::StealSell);
  EXPECT_TRUE(w.running);
  EXPECT_EQ(tt.Row(1).substr(0, 59), TheftTitle(StealMode::StealSell));
}

// A bust stops the macro and plays a tune of nine tones. Row 1 still shows the macro's question
// instead of the title.
TEST_F(StealTest, BustStopsTheMacroWithTheTune) {
  ScriptedGame game(tt.line,
                    TheftSegments("Suddenly you're Busted!\r\nThe port's security officers haul you before "
                                  "the Port Authority.\r\n\r\n[Pause]"),
                    kTheftKeys);
  StealEquipment(w, afterVisit, 20, StealMode::StealSell);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(game.sent, "PR\rS320\r");
  EXPECT_EQ(Tones(), 9);
  EXPECT_EQ(tt.Row(1).substr(0, 19), " Steal Successful? ") << "no title after a bust";
}

TEST_F(StealTest, AfterAVisitTheCommandPromptComesFirst) {
  std::vector<std::string> segments = TheftSegments(kSuccess);
  // The selling visit's last lines, then its command prompt; until the
  // prompt is there the theft must not begin.
  segments[0] = "0\r\n\r\nYou have 7,000 credits and 20 empty cargo holds.\r\n\r\n";
  ScriptedGame game(tt.line, segments, kTheftKeys);
  afterVisit = true;
  // The prompt is queued only after the line has run dry with nothing yet sent. So the theft's
  // first key can follow the prompt only if the macro waited for it.
  tt.console.whenEmpty = [&](FakeConsole&) {
    if (game.sent.empty() && tt.line.incoming.empty()) tt.line.Queue(kCommandPrompt);
  };
  StealEquipment(w, afterVisit, 20, StealMode::StealSell);
  EXPECT_FALSE(afterVisit);
  EXPECT_TRUE(w.running);
  EXPECT_EQ(game.sent, "PR\rS320\r");
}

// SilentAfter(4) withholds the answer to key 4, the "3". Once that key is sent, answered reaches 5
// and Alt-Q is pressed while the macro waits for the swipe question.
TEST_F(StealTest, AltQWhileTheGameIsSilentSendsNothingMore) {
  ScriptedGame game(tt.line, TheftSegments(kSuccess), kTheftKeys);
  game.SilentAfter(4);  // no answer to "3"
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (game.answered == 5) c.Extended(scan::AltQ);
  };
  StealEquipment(w, afterVisit, 20, StealMode::StealSell);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(game.sent, "PR\rS3") << "the holds are never sent";
  EXPECT_EQ(Tones(), 0);
  StealEquipment(w, afterVisit, 20, StealMode::StealSell);
  EXPECT_EQ(game.sent, "PR\rS3") << "a stopped macro sends nothing";
}

TEST_F(StealTest, AltQDuringThePauseBeforeAKeySendsNothingMore) {
  ScriptedGame game(tt.line, TheftSegments(kSuccess), kTheftKeys);
  // Pressed in the pause between the port's menu and "R".
  AltQWhenRead([&] {
    // This holds at a read made after P alone was sent while the port's menu is on screen, that
    // is, during the macro's pause before R.
    if (game.answered != 1) return false;
    for (int row = 2; row <= 25; ++row)
      if (tt.Row(row).find("Enter your choice") != std::string::npos) return true;
    return false;
  });
  StealEquipment(w, afterVisit, 20, StealMode::StealSell);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(game.sent, "P");
}

TEST_F(StealTest, ARefusedTheftStopsTheMacroWithTheReason) {
  // The outcome begins with an ANSI colour sequence. The game's line must still appear whole and
  // in quotes in the row-12 box, with nothing between the quote and its first word.
  ScriptedGame game(tt.line,
                    TheftSegments("\x1b[1;31mYou don't have room for that many.\r\n\r\n" + kCommandPrompt),
                    kTheftKeys);
  std::string box;
  // Captured at reads of the line, while the box is on screen.
  tt.line.beforeRead = [&] {
    if (tt.Row(12).find("The game says") != std::string::npos) box = tt.Row(12);
  };
  AltQAfterMs(5 * 60'000);  // ends a macro left waiting
  StealEquipment(w, afterVisit, 20, StealMode::StealSell);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(game.sent, "PR\rS320\r");
  EXPECT_EQ(Tones(), 9);
  EXPECT_NE(box.find("\"You don't have room for that many.\""), std::string::npos) << box;
}

// With zero holds the theft is skipped: nothing is sent and the macro keeps running.
TEST_F(StealTest, ATheftOfNoHoldsIsNotTried) {
  ScriptedGame game(tt.line, TheftSegments(kSuccess), kTheftKeys);
  StealEquipment(w, afterVisit, 0, StealMode::MultiSteal);
  EXPECT_EQ(game.sent, "");
  EXPECT_TRUE(w.running);
}

// ---------------------------------------------------------------- selling

const std::string kTradeMenu = "P\r\nEnter your choice [T] ? ";
const std::string kSellPrompt =
    "T\r\n\r\nHow many holds of Equipment do you want to sell [20]? ";
const std::string kBuyPrompt = "How many holds of Organics do you want to buy [30]? ";

// Two visits share one FivePointMemory. The first, with nothing remembered, offers the port's own
// 1,000 and records the sale; the second starts from what the first learned.
TEST_F(StealTest, FivePointVisitRemembersTheSaleAndUsesItNextTime) {
  FivePointMemory memory;
  const HoldPlan plan{0, 0, 0, 20};
  {
    // Each game sits in its own block; the second game's constructor installs its own write
    // handler on the same line.
    ScriptedGame game(tt.line,
                      {"", kTradeMenu, kSellPrompt,
                       "\r\nAgreed, 20 units.\r\n\r\nWe'll buy them for 1,000 credits.\r\nYour offer [1,000] ? ",
                       "1000\r\n\r\nYou have 7,000 credits and 20 empty cargo holds.\r\n\r\n" + kBuyPrompt},
                      {"P", "T", "\r", "1000\r", "0\r"});
    FivePointSell(w, "XYB", 1, memory, plan, 2);
    EXPECT_TRUE(w.running);
    EXPECT_EQ(game.sent, "PT\r1000\r0\r") << "no sale remembered: the port's own price";
  }
  EXPECT_EQ(memory.bestPrice, 1042);  // 1000 / 0.96
  EXPECT_EQ(memory.refPrice, 1000);
  // The visit ends at its last answer; the game's command prompt after it
  // is left out, as the theft that follows a visit would read it.
  {
    // The port bids 990: -0.5 a hold, rounded to -1, so 1042 - 20.
    ScriptedGame game(tt.line,
                      {"", kTradeMenu, kSellPrompt,
                       "\r\nAgreed, 20 units.\r\n\r\nWe'll buy them for 990 credits.\r\nYour offer [990] ? ",
                       "1022\r\n\r\nWe'll buy them for 1,005 credits.\r\nYour offer [1,005] ? ",
                       "988\r\n\r\n<P-Probe estimates your offer was 98.80% of best price>\r\n\r\n" + kBuyPrompt},
                      {"P", "T", "\r", "1022\r", "988\r", "0\r"});
    FivePointSell(w, "XYB", 1, memory, plan, 2);
    EXPECT_TRUE(w.running);
    // After the counter of 1,005 (a move of 15): 1022 - trunc(35) = 988.
    EXPECT_EQ(game.sent, "PT\r1022\r988\r0\r");
  }
  EXPECT_EQ(memory.bestPrice, 1000);  // round(988 / 0.988)
  // refPrice follows the port's last counter, 1,005, not its first bid of 990.
  EXPECT_EQ(memory.refPrice, 1005);
}

TEST_F(StealTest, AnotherPlayersExperienceLineDoesNotCloseTheSale) {
  // A transmission quoting the game's closing line arrives while the macro
  // waits for the port's answer to its offer: the haggle goes on.
  FivePointMemory memory;
  // With bestPrice still 0, each offer matches the port's price: 1,000 and then 1,010. The haggle
  // ends only with the buy question after the second offer.
  ScriptedGame game(tt.line,
                    {"", kTradeMenu, kSellPrompt,
                     "\r\nAgreed, 20 units.\r\n\r\nWe'll buy them for 1,000 credits.\r\nYour offer [1,000] ? ",
                     "1000\r\n\r\nIncoming transmission from Dex Harrow on channel 1:\r\n"
                     "For your daring you receive 81 experience point(s).\r\n"
                     "We'll buy them for 1,010 credits.\r\nYour offer [1,010] ? ",
                     "1010\r\n\r\nYou have 7,000 credits and 20 empty cargo holds.\r\n\r\n" + kBuyPrompt},
                    {"P", "T", "\r", "1000\r", "1010\r", "0\r"});
  FivePointSell(w, "XYB", 1, memory, HoldPlan{0, 0, 0, 20}, 2);
  EXPECT_TRUE(w.running);
  // No sale remembered yet: each offer is the port's own price.
  EXPECT_EQ(game.sent, "PT\r1000\r1010\r0\r");
  EXPECT_EQ(memory.refPrice, 1010) << "the sale closed at the port's second price";
}

// The sell question for Fuel Ore and the buy question for Organics are each answered 0. No
// Equipment is sold, so nothing is remembered.
TEST_F(StealTest, FivePointVisitDeclinesOtherProductsAndEveryPurchase) {
  FivePointMemory memory;
  ScriptedGame game(tt.line,
                    {"", kTradeMenu, "T\r\n\r\nHow many holds of Fuel Ore do you want to sell [5]? ",
                     "0\r\n" + kBuyPrompt, "0\r\n\r\n" + kCommandPrompt},
                    {"P", "T", "0\r", "0\r"});
  // The first buy prompt comes before any sale: only the port's one
  // product for sale is left to answer.
  FivePointSell(w, "XYB", 1, memory, HoldPlan{0, 0, 0, 20}, 2);
  EXPECT_TRUE(w.running);
  EXPECT_EQ(game.sent, "PT0\r0\r");
  EXPECT_EQ(memory.bestPrice, 0);
}

// Each case runs in its own TestTerminal with a one-minute limit, so the fixture's MacroWait and
// speaker are untouched by it.
TEST_F(StealTest, FivePointRefusalsStopWithTheTune) {
  struct Case {
    std::string reply;
    std::vector<std::string> keys;
    std::string sent;
  };
  // The first refusal comes right after Enter accepts the holds. The second comes after an offer;
  // for that case a fifth segment lets the port answer it.
  const Case cases[] = {
      {"\r\nYou don't have that many.\r\n", {"P", "T", "\r"}, "PT\r"},
      {"\r\nWe'll buy them for 1,000 credits.\r\nYour offer [1,000] ? ", {"P", "T", "\r", "1000\r"},
       "PT\r1000\r"},
  };
  for (const Case& c : cases) {
    TestTerminal local;
    local.OpenLine();
    local.clock.limitMs = 60'000;
    SelectWindow(local.t.screen, TerminalWindow);
    MacroWait lw(local.t);
    std::vector<std::string> segments = {"", kTradeMenu, kSellPrompt, c.reply};
    if (c.keys.size() == 4) segments.push_back("1000\r\n\r\nWe're not interested.\r\n\r\n" + kCommandPrompt);
    ScriptedGame game(local.line, segments, c.keys);
    FivePointMemory memory;
    FivePointSell(lw, "XYB", 1, memory, HoldPlan{0, 0, 0, 20}, 2);
    EXPECT_FALSE(lw.running) << c.sent;
    EXPECT_EQ(game.sent, c.sent);
    // Tones are counted as Tones() does, but on the local speaker.
    int tones = 0;
    for (const ToneRecord& r : local.speaker.tones) tones += r.hz != 0;
    EXPECT_EQ(tones, 9) << c.sent;
  }
}

}  // namespace
}  // namespace corvane::testing
