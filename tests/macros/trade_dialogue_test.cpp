// The trade macro's dialogue: the questions, the class digits, the holds
// answers, and the no-products ending that sends the game nothing.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "macros/trade.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

class TradeDialogueTest : public ::testing::Test {
 protected:
  TradeDialogueTest() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 60'000;
    // Answers are typed one at a time, each when the dialogue waits for a
    // key; the dialogue window is read just before.
    tt.console.whenEmpty = [this](FakeConsole& c) {
      if (answers.empty()) return;
      c.Type(answers.front());
      answers.pop_front();
      dialogue.clear();
      for (int row = 5; row <= 15; ++row) dialogue += tt.Row(row).substr(4, 36) + "\n";
    };
    // The closing box is on the screen while the macro pauses.
    tt.line.beforeRead = [this] {
      if (tt.Row(12).find(" No products") != std::string::npos) {
        box = tt.Row(12);
        boxAttr = tt.Attr(10, 12);
      }
    };
  }

  TestTerminal tt;
  std::deque<std::string> answers;
  std::string dialogue;  // the window as it was before the last answer
  std::string box;
  int boxAttr = 0;
};

TEST_F(TradeDialogueTest, PortsThatBothSellEverythingTradeNothing) {
  answers = {"274\r", "7\r", "391\r", "7\r"};
  PairTrade(tt.t);
  EXPECT_EQ(box.substr(9, 48), " No products are traded between these two ports ");
  EXPECT_EQ(boxAttr, 0x4F) << "white on red";
  EXPECT_EQ(tt.line.TakeSent(), "");
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(tt.Row(12), std::string(80, ' ')) << "the screen is restored";
  EXPECT_EQ(tt.t.screen.depth, 0);
}

TEST_F(TradeDialogueTest, ClassZeroIsAnEmptyTypeThatTradesNothing) {
  answers = {"1\r", "0\r", "274\r", "3\r"};
  PairTrade(tt.t);
  EXPECT_FALSE(box.empty());
  EXPECT_EQ(tt.line.TakeSent(), "");
}

TEST_F(TradeDialogueTest, ZeroHoldsForEveryProductTradesNothing) {
  answers = {"274\r", "3\r", "391\r", "2\r", "60\r", "0\r", "0\r"};
  PairTrade(tt.t);
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(box.empty());
  EXPECT_EQ(tt.line.TakeSent(), "");
}

TEST_F(TradeDialogueTest, HoldsAnswerThatIsNotAWholeNumberIsAskedAgain) {
  answers = {"274\r", "3\r", "391\r", "2\r", "abc\r", "1.5\r", "-5\r", "\r", "60\r", "0\r", "0\r"};
  PairTrade(tt.t);
  // The window as the last answer (Organics, 0) was typed; its first
  // question has scrolled away.
  EXPECT_NE(dialogue.find("      Port 1 Type: 3"), std::string::npos) << dialogue;
  EXPECT_NE(dialogue.find(" Num. Products Traded = 2"), std::string::npos) << dialogue;
  int asked = 0;
  for (std::size_t at = dialogue.find("How many Holds to Trade with : "); at != std::string::npos;
       at = dialogue.find("How many Holds to Trade with : ", at + 1))
    ++asked;
  EXPECT_EQ(asked, 5) << dialogue;
  EXPECT_NE(dialogue.find(" How Many Holds For Fuel Ore: 0"), std::string::npos) << dialogue;
  EXPECT_NE(dialogue.find(" How Many Holds For Organics: "), std::string::npos) << dialogue;
  EXPECT_EQ(dialogue.find("Equipment"), std::string::npos) << "Equipment is not carried";
  EXPECT_FALSE(box.empty()) << "both products dropped: nothing to buy at port 1";
  EXPECT_EQ(tt.line.TakeSent(), "");
}

TEST_F(TradeDialogueTest, EveryQuestionIsLeftWithEscOrAltQBeforeAnythingIsSent) {
  const std::string esc = "\x1b";
  const std::string altQ("\0\x10", 2);
  const std::deque<std::string> cases[] = {
      {esc},                                                 // port 1
      {"274\r", altQ},                                       // its type
      {"274\r", "3\r", "391\r", "2\r", esc},                 // the holds
      {"274\r", "3\r", "391\r", "2\r", "abc\r", altQ},
      {"274\r", "3\r", "391\r", "2\r", "60\r", "20\r", esc},  // one product's holds
  };
  for (const auto& c : cases) {
    answers = c;
    box.clear();
    PairTrade(tt.t);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(box, "") << "no box: the macro never started";
    EXPECT_EQ(tt.line.TakeSent(), "");
    EXPECT_EQ(tt.Row(1).find("ALT Q Quits"), std::string::npos) << "no title shown";
    EXPECT_EQ(tt.t.screen.depth, 0);
  }
}

TEST_F(TradeDialogueTest, AnswersKeepTheirFirstWordOnly) {
  // "SBB, extra" is the type SBB; "bsb" is BSB.
  answers = {"274 first\r", "sbb, extra\r", "391\r", "bsb\r", "60\r", "0\r", "0\r"};
  PairTrade(tt.t);
  EXPECT_TRUE(answers.empty());
  EXPECT_NE(dialogue.find("Num. Products Traded = 2"), std::string::npos) << dialogue;
}

}  // namespace
}  // namespace corvane::testing
