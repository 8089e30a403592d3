// The steal macros from their key handlers: the dialogue, the refusal of a
// port that does not buy Equipment, the plan shown by Alt-6 and Alt-7, and
// whole runs against scripted game text ending in a bust or after the
// planned thefts.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "macros/steal.h"
#include "screen/windows.h"
#include "scripted_game.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// The game's command prompt, shared by the theft replies below.
const std::string kCommandPrompt = "Command [TL=00:00:00]:[274] (?=Help)? ";

// A theft of `holds` holds: the game's answers after P, R, Enter, S, 3.
std::vector<std::string> TheftReplies(const std::string& holds) {
  // Six replies for the six keys of TheftKeys. Each begins with the game's echo of the key it
  // answers, and the caller appends the outcome to the last one, the echo of the holds.
  return {"P\r\nEnter your choice [T] ? ",
          "R\r\n\r\nRob Port\r\n[Pause]",
          "\r\r\nRob Port command (?=Help)? ",
          "S\r\n\r\nSteal which product [3] ? ",
          "3\r\n\r\nHow many holds of Equipment do you want to swipe? ",
          holds + "\r\n"};
}
std::vector<std::string> TheftKeys(const std::string& holds) { return {"P", "R", "\r", "S", "3", holds + "\r"}; }
// Ends at the command prompt, so that a next theft can begin at once.
const std::string kSuccess =
    "Success!  You slip away.\r\nFor your daring you receive 1 experience point(s).\r\n\r\n" + kCommandPrompt;
// Ends at a pause with no prompt; after it the macro must stop sending.
const std::string kBust = "Suddenly you're Busted!\r\n\r\n[Pause]";

class StealDialogueTest : public ::testing::Test {
 protected:
  // Set up as MacroTest does, but with its own console handler. It types the queued dialogue
  // answers, one each time the console runs empty, and nothing once they run out.
  StealDialogueTest() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 10 * 60'000;
    tt.console.whenEmpty = [this](FakeConsole& c) {
      if (answers.empty()) return;
      c.Type(answers.front());
      answers.pop_front();
    };
    // Boxes and the plan are on the screen while the macro pauses.
    tt.line.beforeRead = [this] {
      // Each read of the line rescans the rows, so planLines holds the last plan seen. That is the
      // Eff row and the two rows above it, columns 4 to 39 of each, joined by |.
      for (int row = 5; row <= 15; ++row) {
        std::string text = tt.Row(row);
        if (text.find(" Eff = ") != std::string::npos) {
          planLines = tt.Row(row - 2).substr(4, 36) + "|" + tt.Row(row - 1).substr(4, 36) + "|" +
                      text.substr(4, 36);
        }
      }
      std::string row12 = tt.Row(12);
      // Only a refusal or exiting box is kept, with an attribute from row 12, so the last such box
      // is still there after the macro closes its window.
      if (row12.find(" Exiting") != std::string::npos || row12.find(" Equipment is not") != std::string::npos) {
        box = row12;
        boxAttr = tt.Attr(10, 12);
      }
    };
  }

  int Tones() const {
    int n = 0;
    for (const ToneRecord& r : tt.speaker.tones) n += r.hz != 0;
    return n;
  }

  TestTerminal tt;
  std::deque<std::string> answers;
  std::string planLines;
  std::string box;
  int boxAttr = 0;
};

// Each port type answer rules out Equipment: class 6 stands for SBS, class 0 for no pattern, BB
// has no third letter and SSBS has four. The refusal comes before any further question or any key
// to the game.
TEST_F(StealDialogueTest, PortThatDoesNotBuyEquipmentIsRefusedAndNothingSent) {
  struct Case {
    void (*macro)(Terminal&);
    std::string type;
  };
  const Case cases[] = {{StealSell, "6\r"}, {FivePointStealSell, "SSS\r"}, {MultiStealSell, "BB\r"},
                        {HalfSteal, "0\r"}, {StealSell, "SSBS\r"}};
  for (const Case& c : cases) {
    answers = {c.type};
    box.clear();
    c.macro(tt.t);
    EXPECT_EQ(box.substr(9, 38), " Equipment is not bought at this port ") << c.type;
    EXPECT_EQ(boxAttr, 0x4F) << "white on red";
    EXPECT_EQ(tt.line.TakeSent(), "");
    EXPECT_TRUE(answers.empty());
    // Depth 0 means every window the macro opened has been closed again.
    EXPECT_EQ(tt.t.screen.depth, 0);
  }
}

// HalfSteal's answers are class 4 (SSB), experience 100 and 20 holds. Each of the four thefts ends
// in success, so the macro stops only after its planned thefts.
TEST_F(StealDialogueTest, HalfStealShowsThePlanAndMakesExactlyThoseThefts) {
  // Experience 100 and 20 holds: four thefts of five holds.
  answers = {"4\r", "100\r", "20\r"};
  std::vector<std::string> replies, keys;
  for (int i = 0; i < 4; ++i) {
    for (auto& r : TheftReplies("5")) replies.push_back(r);
    replies.back() += kSuccess;
    for (auto& k : TheftKeys("5")) keys.push_back(k);
  }
  // Segment 0 is empty: the game prints nothing before the macro's first key.
  replies.insert(replies.begin(), "");
  ScriptedGame game(tt.line, replies, keys);
  HalfSteal(tt.t);
  EXPECT_EQ(planLines,
            " Stealing   5 Holds for             |"
            " 4 Consecutive Turns.               |"
            " Eff =    3.67 holds/turn.          ");
  EXPECT_EQ(game.sent, "PR\rS35\rPR\rS35\rPR\rS35\rPR\rS35\r");
  EXPECT_EQ(box.substr(9, 26), " Exiting Half-STEAL Macro ");
  EXPECT_EQ(boxAttr, 0x1E) << "yellow on blue";
  EXPECT_EQ(Tones(), 0);
}

// The experience answer has no digits and reads 0. Then abc, 0 and -3 are refused as holds until
// 12 is given, and all six answers are used up.
TEST_F(StealDialogueTest, UnreadableExperienceIsZeroAndBadHoldsAreAskedAgain) {
  answers = {"SSB\r", "lots\r", "abc\r", "0\r", "-3\r", "12\r"};
  std::vector<std::string> replies = TheftReplies("12");
  replies.back() += kBust;
  replies.insert(replies.begin(), "");
  ScriptedGame game(tt.line, replies, TheftKeys("12"));
  HalfSteal(tt.t);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(game.sent, "PR\rS312\r") << "no experience: one theft of every hold";
  EXPECT_EQ(Tones(), 9) << "the bust";
  EXPECT_EQ(box.substr(9, 26), " Exiting Half-STEAL Macro ");
}

TEST_F(StealDialogueTest, EveryQuestionIsLeftWithEscOrAltQBeforeAnythingIsSent) {
  const std::string esc = "\x1b";
  // Built with an explicit length because the literal starts with a zero byte. It is the two-byte
  // extended key the console types for Alt-Q.
  const std::string altQ("\0\x10", 2);
  struct Case {
    void (*macro)(Terminal&);
    std::deque<std::string> answers;
  };
  // Each case answers the questions up to one and leaves that one with Esc or Alt-Q. StealSell
  // asks the port type and then the holds; MultiStealSell asks the type, the experience and then
  // the holds.
  const Case cases[] = {
      {StealSell, {"2\r", esc}},           // the holds
      {StealSell, {"2\r", altQ}},
      {FivePointStealSell, {"2\r", "abc\r", "0\r", esc}},
      {MultiStealSell, {"2\r", "100\r", altQ}},
      {MultiStealSell, {"2\r", altQ}},      // the experience
      {HalfSteal, {esc}},                   // the port type
      {HalfSteal, {altQ}},
  };
  for (const Case& c : cases) {
    answers = c.answers;
    box.clear();
    c.macro(tt.t);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(tt.line.TakeSent(), "");
    EXPECT_EQ(box, "") << "no refusal or exiting box: the macro never started";
    EXPECT_EQ(tt.Row(1).find("ALT Q Quits"), std::string::npos) << "no title shown";
    EXPECT_EQ(tt.t.screen.depth, 0);
  }
}

// The port bids 1,000 and the macro is expected to offer 1040, then answer 0 to the Organics it
// could buy. A theft of 20 holds follows and ends in a bust.
TEST_F(StealDialogueTest, StealSellSellsWithTheAdaptiveHaggleThenStealsUntilBusted) {
  answers = {"2\r", "20\r"};
  std::vector<std::string> replies = {
      "",
      "P\r\nEnter your choice [T] ? ",
      "T\r\n\r\nHow many holds of Equipment do you want to sell [20]? ",
      "\r\nAgreed, 20 units.\r\n\r\nWe'll buy them for 1,000 credits.\r\nYour offer [1,000] ? ",
      "1040\r\n\r\nYou have 7,000 credits and 20 empty cargo holds.\r\n\r\n"
      "How many holds of Organics do you want to buy [30]? ",
      "0\r\n\r\n" + kCommandPrompt};
  // Enter takes the game's default of 20 holds to sell.
  std::vector<std::string> keys = {"P", "T", "\r", "1040\r", "0\r"};
  for (auto& r : TheftReplies("20")) replies.push_back(r);
  replies.back() += kBust;
  for (auto& k : TheftKeys("20")) keys.push_back(k);
  ScriptedGame game(tt.line, replies, keys);
  StealSell(tt.t);
  EXPECT_EQ(game.sent, "PT\r1040\r0\rPR\rS320\r");
  EXPECT_EQ(Tones(), 9);
  EXPECT_EQ(box.substr(9, 21), " Exiting STEAL Macro ");
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(StealDialogueTest, FivePointStealSellStopsOnAltQ) {
  answers = {"2\r", "20\r"};
  std::vector<std::string> replies = {"", "P\r\nEnter your choice [T] ? "};
  ScriptedGame game(tt.line, replies, {"P", "T"});
  // This replaces the fixture's console handler. It types the answers first, then presses Alt-Q
  // once both recorded keys have been sent. The game has no segment answering T, so the macro is
  // left waiting.
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (!answers.empty()) {
      c.Type(answers.front());
      answers.pop_front();
    } else if (game.answered == 2) {
      c.Extended(scan::AltQ);  // the game says nothing after "T"
    }
  };
  FivePointStealSell(tt.t);
  EXPECT_EQ(game.sent, "PT");
  EXPECT_EQ(Tones(), 0);
  EXPECT_EQ(box.substr(9, 21), " Exiting STEAL Macro ");
  // The title stays on row 1 after Alt-Q.
  EXPECT_EQ(tt.Row(1).substr(0, 59), "      === ALT 5- 5 Point Steal/Sell. ALT Q Quits. ===      ");
}

}  // namespace
}  // namespace corvane::testing
