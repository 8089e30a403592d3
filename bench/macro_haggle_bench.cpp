// How well the trade macro haggles: 200 deals between the first trading
// pair of the practice universe, each as the share of the port's best
// price obtained (1.0: the best price; buying, best / paid; selling,
// received / best), beside a player who accepts every first price; in the
// calm game and in the live one (other players' messages in the middle of
// the haggle, stock taken, refusals, output in pieces). The deals and
// their best prices come from the game's own record. In-process and in
// virtual time, so the figures are the same on every run.
//
//   macro_haggle_bench [deals]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "core/terminal.h"
#include "macro_bench_support.h"
#include "macros/trade.h"
#include "fakes/fake_console.h"
#include "fakes/loop_line.h"
#include "fakes/recording_speaker.h"
#include "fakes/virtual_clock.h"
#include "platform/key_codes.h"
#include "screen/windows.h"

namespace {

using namespace corvane;
using namespace corvane::bench;

constexpr int kHolds = 60;
constexpr int kReplyDelayMs = 100;
constexpr std::uint32_t kSeed = 1;
// A live game may leave the macro waiting for a prompt that never comes,
// or answering one prompt over and over: the player then presses Alt-Q
// and starts the macro again.
constexpr std::int64_t kStallMs = 60'000;
constexpr int kMostKeysAtOnePrompt = 12;

struct Result {
  std::vector<double> shares;
  int bought = 0;
  int sold = 0;
  int restarts = 0;  // after a refusal, a stall or an endless answer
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

// The first `deals` deals of the game's record, as shares of the best price.
void TallyDeals(const twsim::GameSession& game, int deals, long startCredits, Result& r) {
  for (const twsim::DealRecord& d : game.record().deals) {
    if (static_cast<int>(r.shares.size()) >= deals) break;
    const double price = static_cast<double>(d.price);
    r.shares.push_back(d.playerBuys ? d.best / price : price / d.best);
    (d.playerBuys ? r.bought : r.sold) += 1;
  }
  r.creditsGained = game.ship().credits - startCredits;
}

Result RunTradeMacro(int deals, bool live) {
  twsim::Universe universe({kSeed, 1000, live});
  TradingPair pair = FirstTradingPair(universe);
  twsim::GameSession game(universe, Ship(pair.portA), {live, kSeed});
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

  // The game's answer comes in its pieces, each after its delay.
  std::deque<std::pair<std::int64_t, std::string>> replies;
  std::string sent;
  std::int64_t lastActivity = 0;
  line.onWrite = [&](std::string_view keys) {
    sent.append(keys);
    lastActivity = clock.nowMs;
    std::int64_t due = clock.nowMs + kReplyDelayMs;
    if (!replies.empty()) due = std::max(due, replies.back().first);
    for (twsim::OutputPiece& p : game.FeedInPieces(keys)) {
      due += p.delayMs;
      replies.emplace_back(due, std::move(p.text));
    }
  };
  line.beforeRead = [&] {
    while (!replies.empty() && replies.front().first <= clock.nowMs) {
      line.Queue(replies.front().second);
      replies.pop_front();
      lastActivity = clock.nowMs;
    }
  };
  for (twsim::OutputPiece& p : game.StartInPieces()) line.Queue(p.text);

  std::deque<std::string> answers;
  bool stopped = false;
  bool altQ = false;
  console.whenEmpty = [&](FakeConsole& c) {
    if (!answers.empty()) {
      c.Type(answers.front());
      answers.pop_front();
      return;
    }
    if (altQ) return;
    const bool enough = static_cast<int>(game.record().deals.size()) >= deals;
    const bool stuck = (replies.empty() && clock.nowMs - lastActivity > kStallMs) ||
                       game.record().prompts.back().keyCount > kMostKeysAtOnePrompt;
    if (enough || stuck) {
      stopped = enough;
      altQ = true;
      c.Extended(scan::AltQ);
    }
  };
  int runs = 0;
  try {
    while (!stopped) {
      // After a refusal the macro is started again from where the ship is.
      answers = TradeAnswers(pair, game.ship().sector, kHolds);
      altQ = false;
      ++runs;
      PairTrade(t);
      if (stopped) break;
      // The game refused (or the macro was stopped): the player answers
      // its questions with 0 until it is back at the command prompt, and
      // starts the macro again.
      for (int i = 0; i < 20 && !game.AtCommandPrompt(); ++i) game.Feed("0\r");
      replies.clear();
      line.incoming.clear();
      FlushReceiveRing(t.serial);
      line.Queue(game.Feed("\r"));  // a fresh command prompt
      lastActivity = clock.nowMs;
    }
  } catch (const ClockRanOut&) {
    std::fprintf(stderr, "the macro waited forever after %zu deals; last keys sent: %s\n",
                 game.record().deals.size(), sent.substr(sent.size() > 80 ? sent.size() - 80 : 0).c_str());
    for (int row = 1; row <= 25; ++row) {
      std::string text;
      for (int c = 1; c <= 80; ++c) text.push_back(static_cast<char>(t.screen.model.at(c, row).ch));
      std::fprintf(stderr, "%s\n", text.c_str());
    }
    std::exit(1);
  }
  Result r;
  TallyDeals(game, deals, startCredits, r);
  r.restarts = runs - 1;
  return r;
}

std::string LastLine(const std::string& out) { return out.substr(out.rfind('\n') + 1); }

Result RunAcceptFirstPrice(int deals, bool live) {
  twsim::Universe universe({kSeed, 1000, live});
  TradingPair pair = FirstTradingPair(universe);
  twsim::GameSession game(universe, Ship(pair.portA), {live, kSeed});
  const long startCredits = game.ship().credits;
  game.Start();
  int here = pair.portA;
  for (int visit = 0; visit < 100 * deals && static_cast<int>(game.record().deals.size()) < deals; ++visit) {
    const twsim::Port& other = *universe.At(here == pair.portA ? pair.portB : pair.portA).port;
    game.Feed("P");
    std::string out = game.Feed("T");
    for (int i = 0; i < 50 && !game.AtCommandPrompt(); ++i) {
      std::string prompt = LastLine(out);
      if (prompt.find("want to buy") != std::string::npos) {
        // A full load of what the other port buys, nothing else.
        bool wanted = false;
        for (int p = 0; p < twsim::kProducts; ++p)
          if (prompt.find(std::string(twsim::ProductName(p))) != std::string::npos)
            wanted = other.goods[static_cast<std::size_t>(p)].buys;
        out = game.Feed(wanted ? "\r" : "0\r");
      } else {
        out = game.Feed("\r");  // all we carry, and the port's own price
      }
    }
    here = here == pair.portA ? pair.portB : pair.portA;
    SectorAnalysisState sizes;
    sizes.UniverseSize = universe.Size();
    game.Feed(MoveKeys(sizes, std::to_string(here)));
  }
  Result r;
  TallyDeals(game, deals, startCredits, r);
  return r;
}

void Print(const char* who, const char* game, const Result& r) {
  std::printf("%-28s %-5s %6zu %8.4f %8.4f %8.4f %8.4f %8.4f %6d %6d %9d %10ld\n", who, game, r.shares.size(),
              Mean(r.shares), Percentile(r.shares, 0.5), Percentile(r.shares, 0.1),
              *std::min_element(r.shares.begin(), r.shares.end()),
              *std::max_element(r.shares.begin(), r.shares.end()), r.bought, r.sold, r.restarts,
              r.creditsGained);
}

}  // namespace

int main(int argc, char** argv) {
  int deals = 200;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') deals = std::max(1, std::atoi(argv[i]));
  std::printf("%d deals, %d holds; share of the best price, credits gained over the deals\n", deals, kHolds);
  for (bool live : {false, true}) {
    twsim::Universe universe({kSeed, 1000, live});
    TradingPair pair = FirstTradingPair(universe);
    std::printf("%s game: sectors %d (class %c) and %d (class %c)\n", live ? "live" : "calm", pair.portA, pair.classA,
                pair.portB, pair.classB);
  }
  std::printf("%-28s %-5s %6s %8s %8s %8s %8s %8s %6s %6s %9s %10s\n", "", "game", "deals", "mean", "median", "p10",
              "min", "max", "buys", "sells", "restarts", "credits+");
  for (bool live : {false, true}) {
    const char* game = live ? "live" : "calm";
    Print("trade macro (Alt-T)", game, RunTradeMacro(deals, live));
    Print("accepts every first price", game, RunAcceptFirstPrice(deals, live));
  }
  return 0;
}
