// corvane_soak: every macro against the live practice game, for many
// seeds, judged against the game's own record.
//
//   corvane_soak [--seeds N] [--first S] [--form classic|later|both] [--sectors N] [--only ID,...]
//                [--enforce CHECK,...] [--except [FORM/]ID:CHECK,...] [--details N] [--verbose]
//                [--dump] [--transcripts DIR]
//
// Every macro runs against both forms of the game (the classic words and
// the later version's, as today's servers speak) unless --form names one;
// a table per form. --sectors gives every run a universe of that size
// (100 to 20,000) instead of the scenario's own.
//
// Prints a table: per macro the runs, how many ended cleanly (by
// themselves, or within a second of the harness's Alt-Q), the breaches of
// each check, the credits gained per turn, and (for the macros that run
// until stopped) how many stopped by themselves although the game had not
// refused or caught them: stops on another player's words. The exit status is 1 when
// an enforced check (all of them unless --enforce names some; minus the
// --except pairs) was breached.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/game_form.h"
#include "sim/game_record.h"
#include "soak/scenarios.h"

namespace {

using namespace corvane::soak;

struct Options {
  int seeds = 200;
  std::uint32_t first = 1;
  std::set<std::string> only;
  std::set<std::string> enforce;  // check names
  std::set<std::string> except;   // id:check, or form/id:check
  std::vector<twsim::GameForm> forms{twsim::GameForm::Classic, twsim::GameForm::Later};
  int details = 3;
  int sectors = 0;  // 0: each scenario's own size
  bool verbose = false;
  bool dump = false;  // the game's record of every run with a breach
  std::string transcripts;  // a folder for the transcripts of runs with a breach
};

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

int Usage(const char* message) {
  std::fprintf(stderr, "corvane_soak: %s\n", message);
  std::fprintf(stderr,
               "usage: corvane_soak [--seeds N] [--first S] [--form classic|later|both] [--sectors N] [--only ID,...]\n"
               "                    [--enforce CHECK,...] [--except [FORM/]ID:CHECK,...] [--details N] [--verbose]\n"
               "                    [--dump] [--transcripts DIR]\n"
               "  checks: prices, warps, keys, ending, waits\n  macros:");
  for (const Scenario& s : Scenarios()) std::fprintf(stderr, " %.*s", static_cast<int>(s.id.size()), s.id.data());
  std::fprintf(stderr, "\n");
  return 2;
}

bool Number(const char* text, long low, long high, long& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < low || v > high) return false;
  out = v;
  return true;
}

struct Tally {
  int runs = 0;
  int clean = 0;
  int breachedRuns = 0;
  int stopsWithoutRefusal = 0;
  std::map<Check, int> breaches;
  long credits = 0;
  long turns = 0;
  std::map<Check, std::vector<std::string>> examples;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--verbose" || arg == "--dump") {
      (arg == "--verbose" ? o.verbose : o.dump) = true;
      continue;
    }
    if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
    const char* value = argv[++i];
    long n = 0;
    if (arg == "--seeds" && Number(value, 1, 1'000'000, n)) {
      o.seeds = static_cast<int>(n);
    } else if (arg == "--first" && Number(value, 0, 4'000'000'000L, n)) {
      o.first = static_cast<std::uint32_t>(n);
    } else if (arg == "--sectors" && Number(value, twsim::kMinSectors, twsim::kMaxSectors, n)) {
      o.sectors = static_cast<int>(n);
    } else if (arg == "--details" && Number(value, 0, 1'000'000, n)) {
      o.details = static_cast<int>(n);
    } else if (arg == "--form") {
      const std::string form = value;
      if (form == "both") {
        o.forms = {twsim::GameForm::Classic, twsim::GameForm::Later};
      } else if (auto f = twsim::ParseForm(form)) {
        o.forms = {*f};
      } else {
        return Usage(("unknown form " + form + " (classic, later or both)").c_str());
      }
    } else if (arg == "--only") {
      for (const std::string& id : Split(value)) o.only.insert(id);
    } else if (arg == "--enforce") {
      for (const std::string& c : Split(value)) o.enforce.insert(c);
    } else if (arg == "--transcripts") {
      // Each run works in a folder of its own: the name must not depend on it.
      o.transcripts = std::filesystem::absolute(value).string();
    } else if (arg == "--except") {
      for (const std::string& pair : Split(value)) o.except.insert(pair);
    } else {
      return Usage(("bad argument " + arg + " " + value).c_str());
    }
  }
  for (const std::string& c : o.enforce) {
    bool known = false;
    for (Check k : kChecks) known = known || CheckName(k) == c;
    if (!known) return Usage(("unknown check " + c).c_str());
  }

  bool failed = false;
  for (const twsim::GameForm form : o.forms) {
    const std::string formName(twsim::FormName(form));
    std::vector<std::pair<const Scenario*, Tally>> tallies;
  for (const Scenario& s : Scenarios()) {
    if (!o.only.empty() && o.only.count(std::string(s.id)) == 0) continue;
    Tally t;
    for (int k = 0; k < o.seeds; ++k) {
      const std::uint32_t seed = o.first + static_cast<std::uint32_t>(k);
      twsim::Rng rng(0x50A4'0000'0000'0000ull ^ (static_cast<std::uint64_t>(seed) << 8) ^
                     static_cast<std::uint64_t>(&s - Scenarios().data()));
      int sectors = s.sectors > 0 ? s.sectors : rng.Between(100, 300);
      if (o.sectors > 0) sectors = o.sectors;
      SoakRun run(seed, sectors, form);
      s.setUp(run, rng);
      const RunResult r = run.Run(s.name, s.scanCode);
      if (o.verbose) {
        std::printf("%s %.*s seed %u: %s%s; %zu prompts, %zu deals, credits %+ld in %d turns, %zu breaches\n",
                    formName.c_str(), static_cast<int>(s.id.size()), s.id.data(), seed, r.how.c_str(),
                    r.endedByItself && !r.refusedAtTheEnd ? " (not refused)" : "",
                    run.game().record().prompts.size(), run.game().record().deals.size(), r.creditsGained,
                    r.turnsUsed, r.breaches.size());
      }
      if (!o.transcripts.empty() && (!r.breaches.empty() || o.verbose)) {
        const std::string name =
            o.transcripts + "/" + formName + "-" + std::string(s.id) + "-" + std::to_string(seed) + ".txt";
        if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
          std::fwrite(run.transcript().data(), 1, run.transcript().size(), f);
          std::fclose(f);
        }
      }
      if (o.dump && !r.breaches.empty()) {
        std::printf("---- %s %.*s seed %u: the game's record\n", formName.c_str(), static_cast<int>(s.id.size()),
                    s.id.data(), seed);
        std::ostringstream text;
        twsim::WriteRecord(text, run.game().record());
        std::fputs(text.str().c_str(), stdout);
      }
      ++t.runs;
      t.clean += r.endedCleanly;
      t.breachedRuns += !r.breaches.empty();
      t.stopsWithoutRefusal += r.endedByItself && !r.refusedAtTheEnd;
      t.credits += r.creditsGained;
      t.turns += r.turnsUsed;
      for (const Breach& b : r.breaches) {
        ++t.breaches[b.check];
        auto& examples = t.examples[b.check];
        if (static_cast<int>(examples.size()) < o.details) {
          examples.push_back("seed " + std::to_string(seed) + ": " + b.detail);
        }
        const std::string pair = std::string(s.id) + ":" + std::string(CheckName(b.check));
        const bool enforced = o.enforce.empty() || o.enforce.count(std::string(CheckName(b.check))) > 0;
        const bool excepted = o.except.count(pair) > 0 || o.except.count(formName + "/" + pair) > 0;
        failed = failed || (enforced && !excepted);
      }
    }
    tallies.emplace_back(&s, std::move(t));
  }

  std::printf("the %s form\n", formName.c_str());
  std::printf("%-28s %5s %8s %8s %7s %6s %6s %6s %6s %13s %9s\n", "macro", "runs", "ended", "breached", "prices",
              "warps", "keys", "ending", "waits", "credits/turn", "unrefused");
  auto count = [](const Tally& t, Check c) { return t.breaches.count(c) ? t.breaches.at(c) : 0; };
  for (const auto& [s, t] : tallies) {
    char rate[32] = "-";
    if (t.turns > 0) std::snprintf(rate, sizeof rate, "%.1f", static_cast<double>(t.credits) / t.turns);
    const std::string unrefused = s->endless ? std::to_string(t.stopsWithoutRefusal) : "-";
    std::printf("%-28.*s %5d %8d %8d %7d %6d %6d %6d %6d %13s %9s\n", static_cast<int>(s->name.size()),
                s->name.data(), t.runs, t.clean, t.breachedRuns, count(t, Check::Prices), count(t, Check::Warps),
                count(t, Check::Keys), count(t, Check::Ending), count(t, Check::Waits), rate, unrefused.c_str());
  }
  if (o.details > 0) {
    for (const auto& [s, t] : tallies) {
      for (const auto& [check, examples] : t.examples) {
        for (const std::string& e : examples) {
          std::printf("  %s %.*s, %.*s: %s\n", formName.c_str(), static_cast<int>(s->id.size()), s->id.data(),
                      static_cast<int>(CheckName(check).size()), CheckName(check).data(), e.c_str());
        }
      }
    }
  }
  std::printf("\n");
  std::fflush(stdout);
  }
  return failed ? 1 : 0;
}
