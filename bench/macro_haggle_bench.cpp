// How well the trade macro haggles: 200 deals between the first trading
// pair of the practice universe, each as the share of the port's best
// price obtained (1.0: the best price; buying, best / paid; selling,
// received / best), beside a player who accepts every first price.
// In-process and in virtual time, so the figures are the same on every run.
//
//   macro_haggle_bench [deals]

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "core/terminal.h"
#include "macro_bench_support.h"
#include "macros/trade.h"
#include "platform/fake_console.h"
#include "platform/loop_line.h"
#include "platform/recording_speaker.h"
#include "platform/virtual_clock.h"
#include "screen/windows.h"

namespace {

using namespace corvane;
using namespace corvane::bench;

constexpr int kHolds = 60;
constexpr int kReplyDelayMs = 100;

struct Result {
  std::vector<double> shares;
  int bought = 0;
  int sold = 0;
  int refusals = 0;
  long creditsGained = 0;
};

twsim::ShipOptions Ship(int sector) {
  twsim::ShipOptions s;
  s.sector = sector;
  s.holds = kHolds;
  s.credits = 1'000'000;  // never short of money: only the haggling counts
  s.turns = 1'000'000;
  return s;
}

Result RunTradeMacro(int deals) {
  twsim::Universe universe({1, 1000});
  TradingPair pair = FirstTradingPair(universe);
  twsim::GameSession game(universe, Ship(pair.portA));
  const long startCredits = game.ship().credits;

  LoopLine line;
  FakeConsole console;
  VirtualClock clock;
  clock.limitMs = 48LL * 3600 * 1000;  // a macro left waiting ends the run
  RecordingSpeaker speaker;
  Terminal t(Host{nullptr, &console, &clock, &speaker});
  t.serial.lineFor = [&](int) -> Line* { return &line; };
  OpenPort(t.serial, 1);
  SelectWindow(t.screen, TerminalWindow);

  DealTally tally;
  std::deque<std::pair<std::int64_t, std::string>> replies;
  line.onWrite = [&](std::string_view keys) {
    tally.Before(game);
    std::string reply = game.Feed(keys);
    tally.After(game);
    if (!reply.empty()) replies.emplace_back(clock.nowMs + kReplyDelayMs, std::move(reply));
  };
  line.beforeRead = [&] {
    while (!replies.empty() && replies.front().first <= clock.nowMs) {
      line.Queue(replies.front().second);
      replies.pop_front();
    }
  };
  line.Queue(game.Start());

  std::deque<std::string> answers;
  bool stopped = false;
  console.whenEmpty = [&](FakeConsole& c) {
    if (!answers.empty()) {
      c.Type(answers.front());
      answers.pop_front();
    } else if (!stopped && static_cast<int>(tally.shares.size()) >= deals) {
      stopped = true;
      c.Extended(kAltQScanCode);
    }
  };
  int runs = 0;
  std::string sent;
  line.onWrite = [&, feed = line.onWrite](std::string_view keys) {
    sent.append(keys);
    feed(keys);
  };
  try {
    while (!stopped) {
      // After a refusal the macro is started again from where the ship is.
      answers = TradeAnswers(pair, game.ship().sector, kHolds);
      ++runs;
      PairTrade(t);
      if (stopped) break;
      // The game refused: the player answers its question with 0 until it
      // is back at the command prompt, and starts the macro again.
      for (int i = 0; i < 10 && !game.AtCommandPrompt(); ++i) game.Feed("0\r");
      replies.clear();
      line.incoming.clear();
      FlushReceiveRing(t.serial);
      line.Queue(game.Feed("\r"));  // a fresh command prompt
    }
  } catch (const ClockRanOut&) {
    std::fprintf(stderr, "the macro waited forever after %zu deals; last keys sent: %s\n",
                 tally.shares.size(), sent.substr(sent.size() > 80 ? sent.size() - 80 : 0).c_str());
    for (int row = 1; row <= 25; ++row) {
      std::string text;
      for (int c = 1; c <= 80; ++c) text.push_back(static_cast<char>(t.screen.model.at(c, row).ch));
      std::fprintf(stderr, "%s\n", text.c_str());
    }
    std::exit(1);
  }
  Result r;
  r.shares.assign(tally.shares.begin(), tally.shares.begin() + deals);
  r.bought = tally.bought;
  r.sold = tally.sold;
  r.refusals = runs - 1;
  r.creditsGained = game.ship().credits - startCredits;
  return r;
}

std::string LastLine(const std::string& out) { return out.substr(out.rfind('\n') + 1); }

Result RunAcceptFirstPrice(int deals) {
  twsim::Universe universe({1, 1000});
  TradingPair pair = FirstTradingPair(universe);
  twsim::GameSession game(universe, Ship(pair.portA));
  const long startCredits = game.ship().credits;
  DealTally tally;
  auto feed = [&](std::string_view keys) {
    tally.Before(game);
    std::string out = game.Feed(keys);
    tally.After(game);
    return out;
  };
  game.Start();
  int here = pair.portA;
  while (static_cast<int>(tally.shares.size()) < deals) {
    const twsim::Port& other = *universe.At(here == pair.portA ? pair.portB : pair.portA).port;
    feed("P");
    std::string out = feed("T");
    for (int i = 0; i < 50 && !game.AtCommandPrompt(); ++i) {
      std::string prompt = LastLine(out);
      if (prompt.find("want to buy") != std::string::npos) {
        // A full load of what the other port buys, nothing else.
        bool wanted = false;
        for (int p = 0; p < twsim::kProducts; ++p)
          if (prompt.find(std::string(twsim::ProductName(p))) != std::string::npos)
            wanted = other.goods[static_cast<std::size_t>(p)].buys;
        out = feed(wanted ? "\r" : "0\r");
      } else {
        out = feed("\r");  // all we carry, and the port's own price
      }
    }
    here = here == pair.portA ? pair.portB : pair.portA;
    std::string name = std::to_string(here);
    feed(name + (NameNeedsEnter(name) ? "\r" : ""));
  }
  Result r;
  r.shares.assign(tally.shares.begin(), tally.shares.begin() + deals);
  r.bought = tally.bought;
  r.sold = tally.sold;
  r.creditsGained = game.ship().credits - startCredits;
  return r;
}

void Print(const char* who, const Result& r) {
  std::printf("%-28s %6zu %8.4f %8.4f %8.4f %8.4f %8.4f %6d %6d %9d %10ld\n", who, r.shares.size(),
              Mean(r.shares), Percentile(r.shares, 0.5), Percentile(r.shares, 0.1),
              *std::min_element(r.shares.begin(), r.shares.end()),
              *std::max_element(r.shares.begin(), r.shares.end()), r.bought, r.sold, r.refusals,
              r.creditsGained);
}

}  // namespace

int main(int argc, char** argv) {
  int deals = 200;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') deals = std::max(1, std::atoi(argv[i]));
  twsim::Universe universe({1, 1000});
  TradingPair pair = FirstTradingPair(universe);
  std::printf("Deals between sectors %d (class %c) and %d (class %c), %d holds; share of the best price\n",
              pair.portA, pair.classA, pair.portB, pair.classB, kHolds);
  std::printf("%-28s %6s %8s %8s %8s %8s %8s %6s %6s %9s %10s\n", "", "deals", "mean", "median", "p10",
              "min", "max", "buys", "sells", "refusals", "credits+");
  Print("trade macro (Alt-T)", RunTradeMacro(deals));
  Print("accepts every first price", RunAcceptFirstPrice(deals));
  return 0;
}
