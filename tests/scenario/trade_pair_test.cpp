// Alt-T against the practice game in the same process: the macro trades
// between two neighbouring ports until Alt-Q or a refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "core/key_table.h"
#include "core/line_watch.h"
#include "core/main_loop.h"
#include "macros/port_model.h"
#include "macros/trade.h"
#include "serial/serial_port.h"
#include "fakes/practice_game_line.h"
#include "screen/windows.h"
#include "sim/game_session.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

class TradePairScenario : public ::testing::Test {
 protected:
  TradePairScenario() {
    auto pairs = universe.TradePairs();
    portA = pairs.front().first;
    portB = pairs.front().second;
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.clock.limitMs = 6 * 3600'000;  // a macro left waiting fails the test
    tt.console.whenEmpty = [this](FakeConsole& c) { NextKeys(c); };
  }

  // The game with the ship docked nowhere yet, at port A's command prompt.
  void StartGame(twsim::ShipOptions ship, int replyDelayMs) {
    ship.sector = portA;
    game = std::make_unique<twsim::GameSession>(universe, ship);
    wire = std::make_unique<PracticeGameLine>(tt.line, tt.clock, *game, replyDelayMs);
    wire->afterFeed = [this] { Watch(); };
    wire->whileReading = [this] { LookForBox(); };
    wire->Start();
    lastSector = portA;
    ShowWhatArrived();
  }

  // What the game sent so far, shown as the main loop shows it: the macro
  // starts where the player pressed its key, at the prompt on the screen.
  void ShowWhatArrived() {
    std::uint8_t c = 0;
    while (ReceiveByte(tt.t.serial, c)) HandleReceivedByte(tt.t, c);
  }

  twsim::Port& Port(int sector) { return *universe.At(sector).port; }
  char ClassDigit(int sector) { return static_cast<char>('0' + Port(sector).portClass); }

  // The dialogue's answers: the pair, then total holds, then one answer
  // per carried product.
  void Answer(const std::string& totalHolds, const std::function<std::string(int)>& perProduct) {
    answers = {std::to_string(portA) + "\r", std::string(1, ClassDigit(portA)) + "\r",
               std::to_string(portB) + "\r", std::string(1, ClassDigit(portB)) + "\r", totalHolds + "\r"};
    PortType a(PortClassPatterns(ClassDigit(portA)));
    PortType b(PortClassPatterns(ClassDigit(portB)));
    ComparePortTypes(a, b);
    for (int p = 1; p <= kProductCount; ++p)
      if (a[static_cast<std::size_t>(p - 1)] != 'X' && a[static_cast<std::size_t>(p - 1)] != 'Y')
        answers.push_back(perProduct(p) + "\r");
    // The run limits: none unless a test sets them.
    for (const std::string& limit : limits) answers.push_back(limit + "\r");
  }

  void NextKeys(FakeConsole& c) {
    if (!answers.empty()) {
      c.Type(answers.front());
      answers.pop_front();
    } else if (!stopped && stopWhen && stopWhen()) {
      stopped = true;
      sentAtStop = wire->sent.size();
      c.Extended(scan::AltQ);
    }
  }

  void Watch() {
    int sector = game->ship().sector;
    if (sector != lastSector && sector == portA) ++arrivalsAtA;
    lastSector = sector;
    if (game->HaggleBestPrice()) haggles = true;
  }

  void LookForBox() {
    std::string box;
    for (int row = 11; row <= 18; ++row) box += tt.Row(row) + "\n";
    if (box.find(" Exiting TRADE Macro") != std::string::npos) {
      exitingBox = true;
      summaryBox = box;
    }
    if (box.find(" No products are traded") != std::string::npos) noProductsBox = true;
  }

  int Tones() const {
    int n = 0;
    for (const ToneRecord& r : tt.speaker.tones) n += r.hz != 0;
    return n;
  }

  // Sells what the ship carries at the port it is at for the ports' own
  // prices, buying nothing.
  void SellCargoByHand() {
    std::string out = game->Feed("P") + game->Feed("T");
    for (int i = 0; i < 40 && !game->AtCommandPrompt(); ++i) {
      std::string prompt = out.substr(out.rfind('\n') + 1);
      out = game->Feed(prompt.find("want to buy") != std::string::npos ? "0\r" : "\r");
    }
    ASSERT_TRUE(game->AtCommandPrompt());
  }

  twsim::Universe universe{{1, 1000}};
  int portA = 0, portB = 0;
  TestTerminal tt;
  std::unique_ptr<twsim::GameSession> game;
  std::unique_ptr<PracticeGameLine> wire;
  std::deque<std::string> answers;
  std::function<bool()> stopWhen;
  bool stopped = false;
  std::size_t sentAtStop = 0;
  int lastSector = 0;
  int arrivalsAtA = 0;
  bool haggles = false;
  bool exitingBox = false;
  bool noProductsBox = false;
  std::string summaryBox;  // rows 11 to 18 while the closing box was up
  std::vector<std::string> limits{"", "", ""};  // turns, credits, round-trip gain
};

TEST_F(TradePairScenario, SeveralRoundTripsEndWithMoreCredits) {
  StartGame({.holds = 60, .credits = 20'000}, 100);
  Answer("60", [](int) { return "-1"; });  // even shares
  long credits = game->ship().credits;
  std::vector<long> atArrival;
  stopWhen = [&] { return arrivalsAtA >= 3; };
  wire->afterFeed = [&] {
    int before = arrivalsAtA;
    Watch();
    if (arrivalsAtA != before) atArrival.push_back(game->ship().credits);
  };

  PairTrade(tt.t);

  EXPECT_TRUE(stopped) << "the macro kept trading until Alt-Q";
  EXPECT_EQ(arrivalsAtA, 3);
  EXPECT_EQ(Tones(), 0) << "no refusal on the way";
  EXPECT_TRUE(exitingBox);
  EXPECT_EQ(wire->sent.size(), sentAtStop) << "nothing sent after Alt-Q";
  ASSERT_EQ(atArrival.size(), 3u);
  EXPECT_GT(atArrival[2], atArrival[0]) << "two round trips with the same cargo made money";
  SellCargoByHand();
  EXPECT_GT(game->ship().credits, credits) << universe.At(portA).port->name;
}

TEST_F(TradePairScenario, AltQMidHaggleStopsAtOnce) {
  // The port takes longer to answer an offer than the macro's pause after
  // it, so the macro waits for the answer when Alt-Q comes.
  StartGame({.holds = 60, .credits = 20'000}, 2000);
  Answer("60", [](int) { return "-1"; });
  std::size_t haggleStart = 0;
  wire->afterFeed = [&] {
    bool before = haggles;
    Watch();
    if (haggles && !before) haggleStart = wire->sent.size();
  };
  stopWhen = [&] {
    return haggles && game->HaggleBestPrice() && wire->sent.size() > haggleStart &&
           wire->sent.back() == '\r';
  };

  PairTrade(tt.t);

  ASSERT_TRUE(stopped);
  EXPECT_EQ(wire->sent.size(), sentAtStop) << "nothing more sent: " << wire->sent.substr(sentAtStop);
  EXPECT_TRUE(exitingBox);
  EXPECT_EQ(Tones(), 0);
}

TEST_F(TradePairScenario, PortThatRefusesEndsTheMacroWithTheTune) {
  // Ports that open close to their best price, give little and name a
  // final price at once: the macro's second offer still falls short.
  for (int sector : {portA, portB})
    for (twsim::Goods& g : Port(sector).goods) {
      g.markupPerMille = 20;
      g.concessionPerMille = 100;
      g.patience = 1;
    }
  StartGame({.holds = 60, .credits = 20'000}, 100);
  Answer("60", [](int) { return "-1"; });
  std::size_t sentAtRefusal = std::string::npos;
  wire->afterFeed = [&] {
    Watch();
    if (sentAtRefusal == std::string::npos && wire->lastReply.find("not interested") != std::string::npos)
      sentAtRefusal = wire->sent.size();
  };

  PairTrade(tt.t);

  EXPECT_EQ(Tones(), 9);
  EXPECT_FALSE(stopped) << "the refusal ended the macro, not Alt-Q";
  EXPECT_TRUE(exitingBox);
  ASSERT_NE(sentAtRefusal, std::string::npos);
  EXPECT_EQ(wire->sent.size(), sentAtRefusal) << "nothing sent after the refusal";
}

TEST_F(TradePairScenario, ZeroHoldsForEveryProductSendsNothing) {
  StartGame({}, 0);
  limits.clear();  // the dialogue ends before it asks for them
  Answer("60", [](int) { return "0"; });

  PairTrade(tt.t);

  EXPECT_TRUE(noProductsBox);
  EXPECT_FALSE(exitingBox);
  EXPECT_EQ(wire->sent, "");
  EXPECT_TRUE(answers.empty());
}

TEST_F(TradePairScenario, HaggleAbove32767Credits) {
  // A ship of 800 holds buys one product at port A in one deal of more
  // than 32,767 credits, and sells it at port B.
  PortType a(PortClassPatterns(ClassDigit(portA)));
  int product = 0;
  for (int p = kProductCount; p >= 1 && product == 0; --p)
    if (a[static_cast<std::size_t>(p - 1)] == 'S' && Port(portB).goods[static_cast<std::size_t>(p - 1)].buys)
      product = p;
  ASSERT_NE(product, 0);
  twsim::Goods& stock = Port(portA).goods[static_cast<std::size_t>(product - 1)];
  stock.maximum = stock.amount = 3000;
  twsim::Goods& wanted = Port(portB).goods[static_cast<std::size_t>(product - 1)];
  wanted.maximum = wanted.amount = 3000;
  StartGame({.holds = 800, .credits = 500'000}, 100);
  Answer("800", [&](int p) { return p == product ? "800" : "0"; });
  long creditsAtB = 0;
  int cargoAtB = 0;
  wire->afterFeed = [&] {
    Watch();
    if (game->ship().sector == portB && cargoAtB == 0) {
      cargoAtB = game->ship().cargo[static_cast<std::size_t>(product - 1)];
      creditsAtB = game->ship().credits;
    }
  };
  stopWhen = [&] { return arrivalsAtA >= 1; };

  PairTrade(tt.t);

  EXPECT_EQ(Tones(), 0) << wire->sent;
  EXPECT_EQ(cargoAtB, 800);
  EXPECT_GT(500'000 - creditsAtB, 32'767) << "the purchase cost more than 32,767";
  EXPECT_GT(game->ship().credits, creditsAtB + 32'767) << "and the sale brought more";
  // The offers went out whole: at least one above 32,767, none negative.
  long largest = 0;
  long number = 0;
  for (char c : wire->sent) {
    EXPECT_NE(c, '-');
    number = (c >= '0' && c <= '9') ? number * 10 + (c - '0') : 0;
    largest = std::max(largest, number);
  }
  EXPECT_GT(largest, 32'767);
}

TEST_F(TradePairScenario, ADroppedCallStopsTheMacroWithItsBoxAndIsTold) {
  StartGame({.holds = 60, .credits = 20'000}, 100);
  Answer("60", [](int) { return "-1"; });
  tt.t.core.idleHooks.push_back(WatchLine);
  std::size_t sentAtDrop = std::string::npos;
  std::int64_t droppedAtMs = 0;
  wire->afterFeed = [&] {
    Watch();
    if (haggles && sentAtDrop == std::string::npos) {
      wire->HangUp();
      sentAtDrop = wire->sent.size();
      droppedAtMs = tt.clock.nowMs;
    }
  };

  RunKeyBinding(tt.t, scan::AltT);

  ASSERT_NE(sentAtDrop, std::string::npos);
  EXPECT_TRUE(exitingBox) << "the macro ended as after Alt-Q";
  EXPECT_FALSE(stopped) << "no Alt-Q was pressed";
  EXPECT_EQ(Tones(), 0);
  EXPECT_EQ(wire->sent.size(), sentAtDrop) << "nothing sent into the dead line";
  EXPECT_LT(tt.clock.nowMs - droppedAtMs, 10'000) << "no long wait for what cannot come";
  EXPECT_NE(tt.Row(1).find("F1-Help"), std::string::npos) << "the status line is back";

  // Back in the main loop, the loss is told.
  for (int i = 0; i < 5; ++i) MainLoopPass(tt.t);
  std::string shown;
  for (int row = 2; row <= kScreenRows; ++row) shown += tt.Row(row);
  EXPECT_NE(shown.find("Connection lost on loop: carrier dropped."), std::string::npos);
}

}  // namespace
}  // namespace corvane::testing
