// The settings dialog with typed keys: values held as typed, the re-ask
// rules of each screen, and ESC at the "Press ENTER" prompts.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/settings_dialog.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// The terminal window as it stood at one moment: its rows (1..24), the
// attribute at column 2 of each, and the dialer delay.
struct Snapshot {
  std::vector<std::string> rows;
  std::vector<int> attributes;
  double dialerDelay = 0;
};

class SettingsDialogTest : public ::testing::Test {
 protected:
  SettingsDialogTest() {
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    WriteText(tt.t.screen, "Command [TL=00:00:00]:[1] (?=Help)? ");
    // Each stage of keys is handed over when the previous one is used up,
    // and the screen is noted first: that is what the user saw.
    tt.console.whenEmpty = [this](FakeConsole& c) {
      if (stages.empty()) throw KeysExhausted();
      seen.push_back(Window());
      c.Type(stages.front());
      stages.pop_front();
    };
  }

  Snapshot Window() const {
    Snapshot shot;
    for (int r = 2; r <= 25; ++r) {
      shot.rows.push_back(tt.Row(r));
      shot.attributes.push_back(tt.Attr(2, r));
    }
    shot.dialerDelay = tt.t.dial.DialerDelay;
    return shot;
  }
  // What the user saw before typing stage i (0-based), at window row r.
  const std::string& SeenRow(std::size_t i, int r) const { return seen.at(i).rows.at(r - 1); }
  int SeenAttribute(std::size_t i, int r) const { return seen.at(i).attributes.at(r - 1); }
  static bool Prompting(const Snapshot& shot) {
    return shot.rows[22].starts_with("Press ENTER to continue, ESC to exit. ");
  }

  void Run(std::initializer_list<std::string> keyStages) {
    stages.assign(keyStages.begin(), keyStages.end());
    SettingsDialog(tt.t);
  }

  TestTerminal tt;
  std::deque<std::string> stages;
  std::vector<Snapshot> seen;
};

TEST_F(SettingsDialogTest, DialerDelayOutOfRangeIsAskedAgainBelow) {
  Run({"2.5\r", "15\r", "9.5\r", "\x1b"});
  EXPECT_EQ(SeenRow(1, 6), "2.5 R too small.  Enter another value " + std::string(42, ' '));
  EXPECT_DOUBLE_EQ(seen[1].dialerDelay, 2.5) << "held as typed between tries";
  EXPECT_DOUBLE_EQ(seen[2].dialerDelay, 15);
  EXPECT_EQ(SeenRow(3, 7).substr(0, 37), "15 R too large.  Enter another value ");
  EXPECT_EQ(SeenRow(3, 8).substr(0, 4), "9.5 ");
  EXPECT_TRUE(Prompting(seen[3]));
  EXPECT_DOUBLE_EQ(tt.t.dial.DialerDelay, 9.5);
}

TEST_F(SettingsDialogTest, EscapeAtTheFirstPromptLeavesTheTradeSettings) {
  const TradeSettings before = tt.t.trade;
  Run({"3\r", "\x1b"});
  EXPECT_DOUBLE_EQ(tt.t.dial.DialerDelay, 3.0);
  EXPECT_EQ(tt.t.trade.buyMargin, before.buyMargin);
  EXPECT_EQ(tt.t.trade.sellMargin, before.sellMargin);
  EXPECT_EQ(tt.t.trade.tradingFactor, before.tradingFactor);
  EXPECT_EQ(tt.t.trade.deltaOffer, before.deltaOffer);
  EXPECT_EQ(tt.t.trade.deltaPsp, before.deltaPsp);
}

TEST_F(SettingsDialogTest, EmptyEntriesKeepEveryValue) {
  Run({"\r", "\r", "\r", "\r", "\r", "\r", "\r", "\r", "\r", "\r", "\r", "\r"});
  EXPECT_TRUE(tt.t.transfer.zmodemAutoStart);
  EXPECT_FALSE(tt.t.transfer.replaceExisting);
  EXPECT_DOUBLE_EQ(tt.t.dial.DialerDelay, 4.0);
  EXPECT_DOUBLE_EQ(tt.t.trade.buyMargin, 0.96);
  EXPECT_DOUBLE_EQ(tt.t.trade.sellMargin, 1.04);
  EXPECT_DOUBLE_EQ(tt.t.trade.tradingFactor, 2.3333333);
  EXPECT_DOUBLE_EQ(tt.t.trade.deltaOffer, 25);
  EXPECT_DOUBLE_EQ(tt.t.trade.deltaPsp, 4);
}

TEST_F(SettingsDialogTest, ScreenIsPutBackAfterwards) {
  const Cells before = tt.t.screen.model.cells;
  const int column = CursorColumn(tt.t.screen);
  Run({"\r", "\r", "0.97 1.02\r", "\r", "3\r", "\r", "10 10\r", "\r", "n", "\r", "y", "\r"});
  EXPECT_TRUE(tt.t.screen.model.cells == before);
  EXPECT_EQ(CursorColumn(tt.t.screen), column);
  EXPECT_EQ(CursorRow(tt.t.screen), 1);
  EXPECT_EQ(tt.t.screen.attribute, 0x0F);
  EXPECT_EQ(tt.t.screen.depth, 0);
  EXPECT_DOUBLE_EQ(tt.t.trade.buyMargin, 0.97);
  EXPECT_DOUBLE_EQ(tt.t.trade.tradingFactor, 3);
  EXPECT_DOUBLE_EQ(tt.t.trade.deltaOffer, 10);
  EXPECT_FALSE(tt.t.transfer.zmodemAutoStart);
  EXPECT_TRUE(tt.t.transfer.replaceExisting);
}

// The last screen: the ZMODEM auto-download switch, answered with one key.
TEST_F(SettingsDialogTest, TheAutoDownloadSwitchTakesYNOrEnter) {
  struct Case {
    bool before;
    std::string key;
    bool after;
  };
  for (const Case& c : {Case{true, "n", false}, Case{false, "Y", true}, Case{false, "\r", false},
                        Case{true, "x\r", true}, Case{true, "\x1b", true}}) {
    tt.t.transfer.zmodemAutoStart = c.before;
    seen.clear();
    bool prompted = c.key != "\x1b";
    if (prompted)
      Run({"\r\r", "\r\r", "\r\r", "\r\r", c.key, "\r", "\x1b"});
    else
      Run({"\r\r", "\r\r", "\r\r", "\r\r", c.key});
    EXPECT_EQ(tt.t.transfer.zmodemAutoStart, c.after) << c.key;
    // What the screen said before the key, and after it.
    EXPECT_EQ(SeenRow(4, 1).substr(0, 22), " ZMODEM auto-download ") << c.key;
    EXPECT_EQ(SeenRow(4, 7).substr(0, 24), c.before ? " Auto-download is ON.   " : " Auto-download is OFF.  ");
    if (prompted) {
      EXPECT_TRUE(Prompting(seen[5])) << c.key;
      EXPECT_EQ(SeenRow(5, 10).substr(0, 24), c.after ? " Auto-download is ON.   " : " Auto-download is OFF.  ")
          << c.key;
    }
  }
}

// After it, the switch that lets downloads replace files (off at start).
TEST_F(SettingsDialogTest, TheReplaceSwitchComesLastAndIsOffAtFirst) {
  EXPECT_FALSE(tt.t.transfer.replaceExisting);
  Run({"\r\r", "\r\r", "\r\r", "\r\r", "\r\r", "y", "\r"});
  EXPECT_TRUE(tt.t.transfer.replaceExisting);
  EXPECT_EQ(SeenRow(5, 1).substr(0, 25), " Downloads replace files ");
  EXPECT_EQ(SeenRow(5, 8).substr(0, 19), " Replacing is OFF. ");
  EXPECT_EQ(SeenRow(6, 11).substr(0, 18), " Replacing is ON. ");
}

// One entry on one of the trade screens: whether it is accepted and what
// is held right after it was typed.
struct EntryCase {
  const char* name;
  int screen;  // 2 margins, 3 factor, 4 deltas
  std::string entry;
  bool accepted;
  double TradeSettings::*first;
  double firstHeld;
  double TradeSettings::*second;
  double secondHeld;
  std::string goodEntry;  // typed after a refused one
};

class TradeScreenEntry : public SettingsDialogTest,
                         public ::testing::WithParamInterface<EntryCase> {};

TEST_P(TradeScreenEntry, AcceptsOrAsksAgain) {
  const EntryCase& c = GetParam();
  // Empty entries and Enter take the dialog to the screen under test.
  std::string lead;
  for (int s = 1; s < c.screen; ++s) lead += "\r\r";
  stages = {lead, c.entry + "\r"};
  if (!c.accepted) stages.push_back(c.goodEntry + "\r");
  stages.push_back("\x1b");
  // Note the value held right after the entry, before anything else.
  double firstSeen = 0, secondSeen = 0;
  std::size_t entryStage = 2;
  auto base = tt.console.whenEmpty;
  tt.console.whenEmpty = [&](FakeConsole& k) {
    if (seen.size() == entryStage) {
      firstSeen = tt.t.trade.*c.first;
      secondSeen = tt.t.trade.*c.second;
    }
    base(k);
  };
  SettingsDialog(tt.t);

  ASSERT_GE(seen.size(), entryStage);
  EXPECT_EQ(Prompting(seen[entryStage]), c.accepted);
  EXPECT_DOUBLE_EQ(firstSeen, c.firstHeld);
  EXPECT_DOUBLE_EQ(secondSeen, c.secondHeld);
  if (!c.accepted) EXPECT_TRUE(Prompting(seen.back())) << "the good entry is taken";
}

INSTANTIATE_TEST_SUITE_P(
    Table, TradeScreenEntry,
    ::testing::Values(
        EntryCase{"MarginsAccepted", 2, "0.95 1.05", true, &TradeSettings::buyMargin, 0.95,
                  &TradeSettings::sellMargin, 1.05, ""},
        EntryCase{"BuyMarginTooLow", 2, "0.85 1.05", false, &TradeSettings::buyMargin, 0.85,
                  &TradeSettings::sellMargin, 1.05, "0.95 1.05"},
        EntryCase{"SellMarginTooHigh", 2, "0.95 1.2", false, &TradeSettings::buyMargin, 0.95,
                  &TradeSettings::sellMargin, 1.2, "0.95 1.05"},
        EntryCase{"SellMarginOfOne", 2, "0.95, 1.0", true, &TradeSettings::buyMargin, 0.95,
                  &TradeSettings::sellMargin, 1.0, ""},
        EntryCase{"FactorOne", 3, "1", true, &TradeSettings::tradingFactor, 1,
                  &TradeSettings::tradingFactor, 1, ""},
        EntryCase{"FactorFive", 3, "5", true, &TradeSettings::tradingFactor, 5,
                  &TradeSettings::tradingFactor, 5, ""},
        EntryCase{"FactorTooHigh", 3, "5.1", false, &TradeSettings::tradingFactor, 5.1,
                  &TradeSettings::tradingFactor, 5.1, "2.5"},
        // 0.4 rounds to 0: both are asked again.
        EntryCase{"DeltaRoundsToZero", 4, "0.4 50", false, &TradeSettings::deltaOffer, 0,
                  &TradeSettings::deltaPsp, 50, "30 5"},
        EntryCase{"DeltaRoundsDownToHundred", 4, "100.4 50", true, &TradeSettings::deltaOffer,
                  100, &TradeSettings::deltaPsp, 50, ""},
        EntryCase{"DeltaRoundsHalfUp", 4, "2.5 3.49", true, &TradeSettings::deltaOffer, 3,
                  &TradeSettings::deltaPsp, 3, ""},
        // Too few numbers: refused by the reader, the accepted values stay.
        EntryCase{"OneNumberForTwoKeepsValues", 2, "0.91", true, &TradeSettings::buyMargin,
                  0.96, &TradeSettings::sellMargin, 1.04, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialogTest, TradeScreensShowTheirTextsInTheirColours) {
  Run({"\r\r", "\r\r", "\r\r", "\r", "\x1b"});
  EXPECT_EQ(SeenRow(1, 1).substr(0, 62),
            " Enter values for the buy and sell margins in the trade macro ");
  EXPECT_EQ(SeenAttribute(1, 1), colour::LightRed);
  EXPECT_EQ(SeenRow(1, 12).substr(0, 29), " Buy margin  : 0.900 to 0.999");
  EXPECT_EQ(SeenAttribute(1, 12), colour::Green);
  EXPECT_EQ(SeenRow(2, 1).substr(0, 38), " Enter values for the trading factor  ");
  EXPECT_EQ(SeenRow(2, 9).substr(0, 20), " Factor: 1.0 to 5.0 ");
  EXPECT_EQ(SeenRow(3, 16).substr(0, 23), " Delta Psp  : 1 to 100 ");
  EXPECT_EQ(SeenRow(3, 17), std::string(80, ' '));
  EXPECT_TRUE(Prompting(seen[4]));
}

}  // namespace
}  // namespace corvane::testing
