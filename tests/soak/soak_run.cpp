/*
 * SoakRun makes a seeded universe and a terminal on fakes when it is built; the scenario then
 * calls StartGame to create the game session and the line that carries its replies, and Run starts
 * the macro through the key table. While the macro runs, Watch is called both when the terminal
 * reads the line and when the console finds no key waiting, so Alt-Q timing, the longest wait and
 * stalls are tracked from either side, while AnswerConsole types the scenario's answers. Judge
 * then reads the game's record, the warp file and what Watch left behind to fill the RunResult.
 * Run, Watch and Judge dereference game_ and wire_, so StartGame has to come before Run.
 */
#include "soak/soak_run.h"

#include <fstream>
#include <sstream>

#include "capture/capture.h"
#include "core/key_table.h"
#include "fakes/virtual_clock.h"
#include "screen/windows.h"
#include "sim/game_record.h"

namespace corvane::soak {

namespace {

// Each reply of the game comes this long after the keys that asked for it.
constexpr int kReplyDelayMs = 100;
// No run needs more virtual time than this.
constexpr std::int64_t kRunBudgetMs = 4LL * 3600 * 1000;

}  // namespace

// The names typed after --enforce and --except and printed with each example; "?" is reached only
// by a value outside the enum.
std::string_view CheckName(Check check) {
  switch (check) {
    case Check::Prices: return "prices";
    case Check::Warps: return "warps";
    case Check::Keys: return "keys";
    case Check::Ending: return "ending";
    case Check::Waits: return "waits";
  }
  return "?";
}

// dir_ is declared before universe_ and tt_, so the fresh temporary directory is already current
// when they are built; the clock's limit is the budget that Run reports as a hang when ClockRanOut
// escapes.
SoakRun::SoakRun(std::uint32_t seed, int sectors, twsim::GameForm form)
    : seed_(seed), form_(form), universe_(std::make_unique<twsim::Universe>(twsim::UniverseOptions{seed, sectors, true})) {
  tt_.OpenLine();
  SelectWindow(tt_.t.screen, TerminalWindow);
  SetNormalColours(tt_.t.screen);
  InstallCaptureHooks(tt_.t);
  InitCaptures(tt_.t);
  tt_.t.ansi.AnsiEnabled = true;
  tt_.t.sectors.UniverseSize = universe_->Size();
  tt_.clock.limitMs = kRunBudgetMs;
}

void SoakRun::StartGame(const twsim::ShipOptions& ship) {
  game_ = std::make_unique<twsim::GameSession>(*universe_, ship, twsim::LiveOptions{true, seed_}, form_);
  // Every reply reaches the terminal kReplyDelayMs of virtual time after the keys that asked for
  // it.
  wire_ = std::make_unique<PracticeGameLine>(tt_.line, tt_.clock, *game_, kReplyDelayMs, GamePace::Live);
  wire_->whileReading = [this] { Watch(); };
  // Only the later form gets keys for its pages before the game; the classic form starts with
  // none.
  wire_->Start(form_ == twsim::GameForm::Later ? twsim::kPreGameKeys : std::string_view{});
  // Snapshots for Judge: credits gained is end minus start, while turns count down, so turns used
  // is start minus end.
  creditsAtStart_ = game_->ship().credits;
  turnsAtStart_ = game_->ship().turns;
}

void SoakRun::PressAltQ(std::int64_t atMs) {
  // Only the first call counts. From Watch it is given the due time, not now, so if Watch first
  // runs at 5,300 ms for an altQAtMs of 5,000, the one-second and ten-second windows in Judge
  // start at 5,000.
  if (pressedAtMs_ >= 0) return;
  pressedAtMs_ = atMs;
  tt_.console.Extended(scan::AltQ);
}

// Whenever the terminal reads the line: Alt-Q when it is due, and when the
// game has waited for a key too long.
void SoakRun::Watch() {
  const std::int64_t now = tt_.clock.NowMs();
  if (altQAtMs >= 0 && now >= altQAtMs) PressAltQ(altQAtMs);
  // Measured only before Alt-Q and while the line is quiet: the gap since the line's last
  // activity, with the place taken from the newest prompt in the game's record.
  if (pressedAtMs_ < 0 && wire_->Quiet() && now - wire_->lastActivityMs > longestWaitMs_) {
    longestWaitMs_ = now - wire_->lastActivityMs;
    const twsim::PromptRecord& p = game_->record().prompts.back();
    longestWaitAt_ = "the " + std::string(p.kind) + " prompt in sector " + std::to_string(p.sector);
  }
  // After kStallMs (60 s) of quiet the run is marked as stalled and Alt-Q pressed at once; since
  // pressedAtMs_ is then set, neither measurement runs again.
  if (pressedAtMs_ < 0 && wire_->Quiet() && now - wire_->lastActivityMs > kStallMs) {
    const twsim::PromptRecord& p = game_->record().prompts.back();
    stalledAt_ = "stalled at the " + std::string(p.kind) + " prompt in sector " + std::to_string(p.sector);
    PressAltQ(now);
  }
}

// Whenever the program asks for a key and none is waiting.
void SoakRun::AnswerConsole(FakeConsole& c) {
  // Watch may queue Alt-Q into this same console, and then codes is no longer empty and nothing
  // else is typed.
  Watch();
  if (!c.codes.empty()) return;
  // One queued answer per request, in order, before any screen is looked at.
  if (!answers.empty()) {
    c.Type(answers.front());
    answers.pop_front();
    return;
  }
  // With no answers left, a "Press ENTER" anywhere on screen gets Enter; menuExit is typed at most
  // once, since it is cleared after use.
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::string text = tt_.Row(row);
    if (text.find("Press ENTER") != std::string::npos) {
      c.Type("\r");
      return;
    }
    if (!menuExit.empty() && text.find("Corvane Launch Menu") != std::string::npos) {
      c.Type(menuExit);
      menuExit.clear();
      return;
    }
  }
}

RunResult SoakRun::Run(std::string_view macro, int scanCode) {
  // Installed here rather than in the constructor, so answers and menuExit set by the scenario are
  // what it uses.
  tt_.console.whenEmpty = [this](FakeConsole& c) { AnswerConsole(c); };
  RunResult r;
  r.macro = std::string(macro);
  r.seed = seed_;
  bool returned = false;
  std::int64_t returnedAt = 0;
  try {
    RunKeyBinding(tt_.t, scanCode);
    returned = true;
    returnedAt = tt_.clock.NowMs();
  } catch (const ClockRanOut&) {
    // kRunBudgetMs / 3,600,000 is 4, so this reads "no end after 4 hours"; returned stays false
    // for both kinds of hang.
    r.how = "hung: no end after " + std::to_string(kRunBudgetMs / 3'600'000) + " hours";
  } catch (const KeysExhausted&) {
    r.how = "hung: waiting for a key";
  }
  Judge(r, returned, returnedAt);
  return r;
}

void SoakRun::Judge(RunResult& r, bool returned, std::int64_t returnedAt) const {
  const twsim::GameRecord& record = game_->record();

  // The port's truth at the moment of each offer.
  for (const twsim::OfferRecord& o : record.offers) {
    // An offer of zero or less is skipped.
    if (o.offer <= 0) continue;
    // Only offering worse than the port is a breach: with the port asking 50, an offer of 55 to
    // buy is one and 45 is not; selling, an offer below the port's bid is one.
    const bool above = o.playerBuys && o.offer > o.portPrice;
    const bool below = !o.playerBuys && o.offer < o.portPrice;
    if (!above && !below) continue;
    std::ostringstream d;
    d << "offered " << o.offer << (o.playerBuys ? " to buy " : " to sell ") << twsim::ProductName(o.product)
      << " in sector " << o.sector << "; the port " << (o.playerBuys ? "asked " : "bid ") << o.portPrice
      << " (best " << o.best << ")";
    r.breaches.push_back({Check::Prices, d.str()});
  }

  // The level diagram's warps against the universe's.
  if (!warpFile.empty()) {
    // The warp report is read from the run's own directory; each line is a sector and then its
    // warps, lines not starting with a number are skipped, and warps of 0 are ignored.
    std::ifstream in(dir_.path() / warpFile);
    std::string line;
    int wrong = 0;
    std::string first;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      int sector = 0;
      if (!(words >> sector)) continue;
      for (int warp; words >> warp;) {
        if (warp == 0 || universe_->Adjacent(sector, warp)) continue;
        // Every missing warp is counted, but only the first is kept as the example.
        if (wrong++ == 0) first = std::to_string(sector) + " > " + std::to_string(warp);
      }
    }
    if (wrong > 0) {
      r.breaches.push_back(
          {Check::Warps, std::to_string(wrong) + " warps that the universe lacks in " + warpFile + ", first " + first});
    }
  }

  // Keys per prompt.
  for (const twsim::PromptRecord& p : record.prompts) {
    // More than kMaxKeysPerPrompt (12) keys at one prompt is a breach.
    if (p.keyCount <= kMaxKeysPerPrompt) continue;
    r.breaches.push_back({Check::Keys, std::to_string(p.keyCount) + " keys at the " + std::string(p.kind) +
                                           " prompt in sector " + std::to_string(p.sector) + " (asked " +
                                           std::to_string(p.asked) + " times): \"" + twsim::VisibleKeys(p.keys) + "\""});
  }

  // Waits at a prompt the macro has been shown.
  if (longestWaitMs_ > kLongestWaitMs) {
    r.breaches.push_back({Check::Waits, "waited " + std::to_string(longestWaitMs_ / 1000) + " s at " + longestWaitAt_});
  }

  // The end.
  if (!returned) {
    // The order matters: a hang keeps the text set by Run, a stall keeps the stall text, and both
    // leave endedCleanly false.
    r.endedCleanly = false;
  } else if (!stalledAt_.empty()) {
    r.how = stalledAt_;
  } else if (pressedAtMs_ < 0) {
    // No Alt-Q was pressed, so the macro stopped on its own; refusedAtTheEnd tells whether the
    // game had just refused its keys.
    r.endedCleanly = true;
    r.endedByItself = true;
    r.refusedAtTheEnd = wire_->lastKeysRefused;
    const twsim::PromptRecord& last = record.prompts.back();
    r.how = "by itself at the " + std::string(last.kind) + " prompt";
    if (!record.refusals.empty()) r.how += ", the game's last refusal \"" + record.refusals.back() + "\"";
  } else {
    std::string late;
    for (const PracticeGameLine::SentKeys& k : wire_->sentChunks) {
      // Keys from every chunk sent more than 1,000 ms after Alt-Q are joined, so only a lone
      // closing "Q" passes.
      if (k.atMs > pressedAtMs_ + kStopAfterAltQMs) late += k.keys;
    }
    if (!late.empty() && late != "Q") {
      r.how = "sent \"" + twsim::VisibleKeys(late) + "\" more than a second after Alt-Q";
    } else if (returnedAt - pressedAtMs_ > kEndAfterAltQMs) {
      r.how = "ended " + std::to_string((returnedAt - pressedAtMs_) / 1000) + " s after Alt-Q";
    } else {
      r.endedCleanly = true;
      r.how = "by Alt-Q";
    }
  }
  // Every unclean ending becomes an Ending breach whose detail is the same text as how.
  if (!r.endedCleanly) r.breaches.push_back({Check::Ending, r.how});

  r.creditsGained = game_->ship().credits - creditsAtStart_;
  r.turnsUsed = turnsAtStart_ - game_->ship().turns;
}

}  // namespace corvane::soak
