// Alt-T runs that a player leaves alone, against the practice game in the
// same process: quantities the game refuses, a ship that is not at port 1,
// keys typed while the macro runs, run limits and the closing summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/key_table.h"
#include "core/main_loop.h"
#include "macros/port_model.h"
#include "fakes/practice_game_line.h"
#include "screen/windows.h"
#include "serial/serial_port.h"
#include "sim/game_session.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

constexpr int kEquipment = 2;  // the game's index of Equipment

class TradeRunScenario : public ::testing::Test {
 protected:
  TradeRunScenario() {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    DrawStatusLine(tt.t.screen);
    tt.clock.limitMs = 12 * 3600'000;  // a macro left waiting fails the test
    tt.console.whenEmpty = [this](FakeConsole& c) { NextKeys(c); };
  }

  // A pair whose port 1 sells Equipment and whose port 2 buys it.
  void FindEquipmentPair() {
    for (auto [a, b] : universe->TradePairs()) {
      for (int i = 0; i < 2; ++i) {
        const twsim::Goods& sold = Port(a).goods[kEquipment];
        const twsim::Goods& bought = Port(b).goods[kEquipment];
        if (!sold.buys && bought.buys && sold.amount >= 100 && bought.amount >= 100) {
          portA = a;
          portB = b;
          return;
        }
        std::swap(a, b);
      }
    }
    FAIL() << "no pair trades Equipment";
  }

  // Any pair whose port 1 sells what port 2 buys.
  void FindPair() {
    for (auto [a, b] : universe->TradePairs()) {
      for (int i = 0; i < 2; ++i) {
        for (int p = 0; p < twsim::kProducts; ++p)
          if (!Port(a).goods[static_cast<std::size_t>(p)].buys && Port(b).goods[static_cast<std::size_t>(p)].buys) {
            portA = a;
            portB = b;
            return;
          }
        std::swap(a, b);
      }
    }
  }

  // The game with the ship at `at` and its command prompt on the screen.
  void StartGame(twsim::ShipOptions ship, int at, twsim::LiveOptions live = {}) {
    ship.sector = at;
    wire.reset();  // its line hooks go before the next game's are set
    game = std::make_unique<twsim::GameSession>(*universe, ship, live);
    wire = std::make_unique<PracticeGameLine>(tt.line, tt.clock, *game, 100);
    wire->whileReading = [this] { LookForBoxes(); };
    wire->afterFeed = [this] {
      if (game->ship().sector != lastSector && game->ship().sector == portA) ++arrivalsAtA;
      lastSector = game->ship().sector;
    };
    wire->Start();
    lastSector = at;
    std::uint8_t c = 0;
    while (ReceiveByte(tt.t.serial, c)) HandleReceivedByte(tt.t, c);
  }

  twsim::Port& Port(int sector) { return *universe->At(sector).port; }
  char ClassDigit(int sector) { return static_cast<char>('0' + Port(sector).portClass); }

  // The pair, the total holds, one answer per product port 1 sells or
  // buys, then the three run limits.
  void Answer(const std::string& total, const std::function<std::string(int)>& perProduct,
              const std::vector<std::string>& limits) {
    answers = {std::to_string(portA) + "\r", std::string(1, ClassDigit(portA)) + "\r",
               std::to_string(portB) + "\r", std::string(1, ClassDigit(portB)) + "\r", total + "\r"};
    PortType a(PortClassPatterns(ClassDigit(portA)));
    PortType b(PortClassPatterns(ClassDigit(portB)));
    ComparePortTypes(a, b);
    for (int p = 1; p <= kProductCount; ++p)
      if (a[static_cast<std::size_t>(p - 1)] != 'X' && a[static_cast<std::size_t>(p - 1)] != 'Y')
        answers.push_back(perProduct(p) + "\r");
    for (const std::string& limit : limits) answers.push_back(limit + "\r");
  }

  void NextKeys(FakeConsole& c) {
    if (!answers.empty()) {
      c.Type(answers.front());
      answers.pop_front();
      return;
    }
    if (whileRunning) whileRunning(c);
  }

  void LookForBoxes() {
    std::string rows;
    for (int row = 10; row <= 20; ++row) rows += tt.Row(row) + "\n";
    if (rows.find(" Exiting TRADE Macro") != std::string::npos) summary = rows;
    if (rows.find("not at port 1") != std::string::npos) wrongStart = rows;
  }

  int Tones() const {
    int n = 0;
    for (const ToneRecord& r : tt.speaker.tones) n += r.hz != 0;
    return n;
  }

  bool Refused(std::string_view text) const {
    for (const std::string& r : game->record().refusals)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<twsim::Universe> universe = std::make_unique<twsim::Universe>(twsim::UniverseOptions{1, 1000});
  int portA = 0, portB = 0;
  TestTerminal tt;
  std::unique_ptr<twsim::GameSession> game;
  std::unique_ptr<PracticeGameLine> wire;
  std::deque<std::string> answers;
  std::function<void(FakeConsole&)> whileRunning;
  int lastSector = 0;
  int arrivalsAtA = 0;
  std::string summary;     // the closing box's rows
  std::string wrongStart;  // the box of a ship away from port 1
};

// The game refuses a quantity and asks again, offering in brackets what it
// would take: the macro takes that and trades on, for every reason the
// game gives.
TEST_F(TradeRunScenario, QuantityRefusalsAreAnsweredWithWhatThePromptOffers) {
  struct Case {
    const char* refusal;
    twsim::ShipOptions ship;
    int stock;  // Equipment at port 1, 0: as the universe has it
  };
  const Case cases[] = {
      // A new trader: the credits buy fewer than 60 holds of Equipment.
      {"You can't afford that many.", {.holds = 60, .credits = 2500}, 0},
      {"We don't have that many.", {.holds = 60, .credits = 500'000}, 50},
      {"You don't have room for that many.", {.holds = 50, .credits = 500'000}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    universe = std::make_unique<twsim::Universe>(twsim::UniverseOptions{1, 1000});
    summary.clear();
    FindEquipmentPair();
    if (c.stock > 0) Port(portA).goods[kEquipment].amount = Port(portA).goods[kEquipment].maximum = c.stock;
    StartGame(c.ship, portA);
    // Every hold for Equipment, nothing else; stop after 30 turns.
    Answer("60", [](int p) { return p == 3 ? "60" : "0"; }, {"30", "", ""});
    const std::size_t tonesBefore = tt.speaker.tones.size();

    RunKeyBinding(tt.t, scan::AltT);

    EXPECT_TRUE(Refused(c.refusal)) << "the case sets up its refusal";
    ASSERT_FALSE(game->record().deals.empty());
    const twsim::DealRecord& first = game->record().deals.front();
    EXPECT_TRUE(first.playerBuys);
    EXPECT_LT(first.units, 60) << "what the prompt offered, not the 60 refused";
    EXPECT_GE(game->record().deals.size(), 4u) << "the macro traded on";
    EXPECT_EQ(tt.speaker.tones.size(), tonesBefore) << "no refusal stopped it";
    EXPECT_NE(summary.find("turn limit reached (30)"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Quantities refused and retaken as offered"), std::string::npos) << summary;
    EXPECT_TRUE(game->AtCommandPrompt()) << "left at the command prompt";
  }
}

// Nothing can be traded: no credits for a single hold and nothing to sell.
// The macro stops with the game's reason, sending nothing more.
TEST_F(TradeRunScenario, NothingToTradeEndsTheRunWithTheGamesReason) {
  FindEquipmentPair();
  StartGame({.holds = 60, .credits = 10}, portA);
  Answer("60", [](int p) { return p == 3 ? "60" : "0"; }, {"", "", ""});

  RunKeyBinding(tt.t, scan::AltT);

  EXPECT_TRUE(game->record().deals.empty());
  EXPECT_NE(summary.find("Exiting TRADE Macro: nothing traded on a round trip"), std::string::npos) << summary;
  EXPECT_NE(summary.find("The game said: \"You can't afford that many.\""), std::string::npos) << summary;
  EXPECT_TRUE(game->AtCommandPrompt());
}

// A ship that is not at port 1 would dock at whatever port is there: the
// macro says where the ship is and sends nothing.
TEST_F(TradeRunScenario, AShipAwayFromPort1IsToldAndNothingIsSent) {
  FindPair();
  StartGame({}, portB);
  Answer("60", [](int) { return "-1"; }, {"", "", ""});

  RunKeyBinding(tt.t, scan::AltT);

  EXPECT_EQ(wire->sent, "");
  EXPECT_NE(wrongStart.find("The ship is in sector " + std::to_string(portB) + ", not at port 1 (" +
                            std::to_string(portA) + "): nothing sent"),
            std::string::npos)
      << wrongStart;
  EXPECT_TRUE(summary.empty()) << "no run, no summary";
  EXPECT_NE(tt.Row(1).find("F1-Help"), std::string::npos) << "the status line is back";
}

// Keys typed while the macro runs would land inside its answers ("9"
// before its "0" makes "90"): none reaches the game, each sounds the bell,
// and ESC stops the macro as Alt-Q does.
TEST_F(TradeRunScenario, TypedKeysNeverReachTheGameAndEscStops) {
  FindPair();
  StartGame({.holds = 60, .credits = 20'000}, portA);
  Answer("60", [](int) { return "-1"; }, {"", "", ""});
  int typed = 0;
  bool escaped = false;
  std::size_t sentAtEsc = 0;
  whileRunning = [&](FakeConsole& c) {
    if (wire->sent.empty() || escaped) return;
    if (arrivalsAtA >= 2) {
      escaped = true;
      sentAtEsc = wire->sent.size();
      c.Key(key::Esc);
    } else if (typed < 40 && wire->sent.back() == '\r') {
      ++typed;
      c.Type(typed % 2 == 0 ? "9" : "z");
    }
  };

  RunKeyBinding(tt.t, scan::AltT);

  ASSERT_TRUE(escaped) << "ESC ended the run";
  EXPECT_EQ(typed, 40);
  EXPECT_EQ(wire->sent.find('z'), std::string::npos);
  EXPECT_EQ(wire->sent.find('\x1b'), std::string::npos) << "ESC is not sent";
  EXPECT_EQ(wire->sent.size(), sentAtEsc) << "nothing sent after ESC";
  EXPECT_TRUE(game->record().refusals.empty()) << game->record().refusals.front();
  EXPECT_EQ(Tones(), 0);
  EXPECT_EQ(tt.console.bells, typed);
  EXPECT_NE(summary.find("stopped by the player"), std::string::npos) << summary;
}

// The unattended run: a new trader (5,000 credits, 60 holds) on the live
// practice game, a turn limit, and the summary at the end.
TEST_F(TradeRunScenario, UnattendedLiveRunTradesToItsLimitAndSumsUp) {
  universe = std::make_unique<twsim::Universe>(twsim::UniverseOptions{1, 1000, true});
  FindPair();
  StartGame({.holds = 60, .credits = 5000}, portA, twsim::LiveOptions{true, 7});
  Answer("60", [](int) { return "-1"; }, {"300", "", ""});

  RunKeyBinding(tt.t, scan::AltT);

  EXPECT_NE(summary.find("turn limit reached (300)"), std::string::npos) << summary;
  EXPECT_GE(game->record().deals.size(), 20u);
  EXPECT_GT(game->ship().credits, 5000);
  EXPECT_NE(summary.find(" a turn"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Share of best price"), std::string::npos) << summary;
  // For the record of the run (the closing note quotes it).
  std::cout << "pair " << portA << " / " << portB << ", credits " << game->ship().credits << ", deals "
            << game->record().deals.size() << "\n"
            << summary;
  long bestGap = 0;
  for (const twsim::DealRecord& d : game->record().deals) bestGap += d.playerBuys ? d.price - d.best : d.best - d.price;
  std::cout << "credits left short of the ports' best prices, all deals: " << bestGap << "\n";
}

}  // namespace
}  // namespace corvane::testing
