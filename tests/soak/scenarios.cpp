/*
 * Builds the table of soak scenarios, one for each macro under test. Each setup function picks
 * random game conditions with the run's Rng and starts the game through SoakRun::StartGame. It
 * then queues in run.answers the keystrokes the terminal types at the macro's prompts, in prompt
 * order. It sets run.altQAtMs when the run should stop the macro, and for the Alt-L entries it
 * sets run.menuExit. Scenarios() exposes the table as a span.
 */
#include "soak/scenarios.h"

#include <string>
#include <vector>

#include "macros/port_model.h"
#include "fakes/fake_console.h"

namespace corvane::soak {

namespace {

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;

// Macros that end by themselves are stopped by Alt-Q in one run of this
// many (in thousandths), at a random moment of their first minutes.
constexpr int kStoppedEarlyPerMille = 300;

char ClassDigit(const twsim::Universe& u, int sector) {
  return static_cast<char>('0' + u.At(sector).port->portClass);
}

void MaybeStopEarly(SoakRun& run, twsim::Rng& rng, int withinSeconds) {
  // Rng::Chance takes thousandths, so 300 means a 30% chance. With withinSeconds 60, Alt-Q lands
  // between 1000 and 60 000 ms. Otherwise altQAtMs is left as it was.
  if (rng.Chance(kStoppedEarlyPerMille)) run.altQAtMs = rng.Between(1, withinSeconds) * kSecond;
}

// A sector the ship can fly to from sector 1 and back.
int ReachableSector(SoakRun& run, twsim::Rng& rng) {
  twsim::Universe& u = run.universe();
  // Tries up to 100 random sectors and keeps the first one with a path from sector 1. Sector 1 is
  // the fallback, since its path to itself is never empty.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int s = rng.Between(1, u.Size());
    if (!u.ShortestPath(1, s).empty()) return s;
  }
  return 1;
}

// ---------------------------------------------------------------- trade

void SetUpTrade(SoakRun& run, twsim::Rng& rng) {
  twsim::Universe& u = run.universe();
  const auto pairs = u.TradePairs();
  // TradePairs must not be empty, because Below is given its size.
  auto [a, b] = pairs[rng.Below(static_cast<std::uint32_t>(pairs.size()))];
  if (rng.Chance(500)) std::swap(a, b);
  // The macro starts by buying at port 1: a port 1 that sells nothing the
  // other buys is a pair it refuses.
  bool buysAtA = false;
  for (std::size_t p = 0; p < twsim::kProducts; ++p) {
    buysAtA = buysAtA || (!u.At(a).port->goods[p].buys && u.At(b).port->goods[p].buys);
  }
  if (!buysAtA) std::swap(a, b);
  twsim::ShipOptions ship;
  ship.sector = a;
  ship.holds = rng.Between(20, 120);
  // Some players are short of money, most are not.
  ship.credits = rng.Chance(250) ? rng.Between(1000, 6000) : rng.Between(20'000, 200'000);
  ship.turns = 20'000;
  run.StartGame(ship);

  const char classA = ClassDigit(u, a);
  const char classB = ClassDigit(u, b);
  // The first five answers, in order, are: port 1 sector, port 1 class, port 2 sector, port 2
  // class, and holds.
  run.answers = {std::to_string(a) + "\r", std::string(1, classA) + "\r", std::to_string(b) + "\r",
                 std::string(1, classB) + "\r", std::to_string(ship.holds) + "\r"};
  PortType t1(PortClassPatterns(classA));
  PortType t2(PortClassPatterns(classB));
  ComparePortTypes(t1, t2);
  for (int p = 1; p <= kProductCount; ++p) {
    const char c = t1[static_cast<std::size_t>(p - 1)];
    // Products that ComparePortTypes marks X or Y get no answer in the list.
    if (c == 'X' || c == 'Y') continue;
    // Even shares mostly; now and then more holds than the ship has.
    run.answers.push_back(rng.Chance(150) ? std::to_string(ship.holds + 10) + "\r" : "-1\r");
  }
  // No run limits: the soak stops the macro with Alt-Q.
  for (int limit = 0; limit < 3; ++limit) run.answers.push_back("\r");
  run.altQAtMs = rng.Between(2, 20) * kMinute;
}

// ---------------------------------------------------------------- steal and sell

// A port that buys Equipment, the ship there with a load of experience.
twsim::ShipOptions StealShip(SoakRun& run, twsim::Rng& rng) {
  twsim::Universe& u = run.universe();
  std::vector<int> ports;
  // According to the class patterns, classes 2, 3, 4 and 8 all have 'B' for product 2, which is
  // Equipment. The list must not be empty, because Below is given its size.
  for (int c : {2, 3, 4, 8}) {
    for (int s : u.PortSectors(c)) ports.push_back(s);
  }
  twsim::ShipOptions ship;
  ship.sector = ports[rng.Below(static_cast<std::uint32_t>(ports.size()))];
  ship.holds = rng.Between(10, 60);
  ship.experience = rng.Between(0, 1500);
  ship.credits = 5000;
  ship.turns = 20'000;
  run.StartGame(ship);
  return ship;
}

// What the player says his experience is: mostly the truth.
std::string TypedExperience(const twsim::ShipOptions& ship, twsim::Rng& rng) {
  // 10% of the time the answer is empty. Otherwise, 10% of the remaining runs (9% overall) inflate
  // the figure, so 200 becomes 700. All other runs give the true value.
  if (rng.Chance(100)) return "";
  if (rng.Chance(100)) return std::to_string(ship.experience * 3 + 100);
  return std::to_string(ship.experience);
}

void SetUpStealSell(SoakRun& run, twsim::Rng& rng) {
  const twsim::ShipOptions ship = StealShip(run, rng);
  run.answers = {std::string(1, ClassDigit(run.universe(), ship.sector)) + "\r", std::to_string(ship.holds) + "\r"};
  run.altQAtMs = rng.Between(2, 20) * kMinute;
}

void SetUpFivePoint(SoakRun& run, twsim::Rng& rng) {
  const twsim::ShipOptions ship = StealShip(run, rng);
  const char digit = ClassDigit(run.universe(), ship.sector);
  // The type typed as a class digit or as its pattern.
  const std::string type = rng.Chance(500) ? std::string(1, digit) : std::string(PortClassPatterns(digit));
  run.answers = {type + "\r", std::to_string(ship.holds) + "\r"};
  run.altQAtMs = rng.Between(2, 20) * kMinute;
}

void SetUpMulti(SoakRun& run, twsim::Rng& rng) {
  const twsim::ShipOptions ship = StealShip(run, rng);
  run.answers = {std::string(1, ClassDigit(run.universe(), ship.sector)) + "\r", TypedExperience(ship, rng) + "\r",
                 std::to_string(ship.holds) + "\r"};
  run.altQAtMs = rng.Between(2, 20) * kMinute;
}

void SetUpHalf(SoakRun& run, twsim::Rng& rng) {
  const twsim::ShipOptions ship = StealShip(run, rng);
  run.answers = {std::string(1, ClassDigit(run.universe(), ship.sector)) + "\r", TypedExperience(ship, rng) + "\r",
                 std::to_string(ship.holds) + "\r"};
  // This macro is stopped only when MaybeStopEarly fires. Otherwise the run waits for it to end on
  // its own.
  MaybeStopEarly(run, rng, 60);
}

// ---------------------------------------------------------------- CIM and the level diagram

void SetUpCim(SoakRun& run, twsim::Rng& rng) {
  twsim::ShipOptions ship;
  ship.sector = ReachableSector(run, rng);
  run.StartGame(ship);
  // The CIM file name is set after StartGame creates the terminal.
  run.terminal().t.macros.cimFileName = "CIM.TXT";
  MaybeStopEarly(run, rng, 12);
}

void SetUpLevelDiagram(SoakRun& run, twsim::Rng& rng) {
  run.StartGame({});
  const int root = rng.Chance(500) ? rng.Between(1, twsim::kFedSectors) : ReachableSector(run, rng);
  const bool ast = rng.Chance(500);
  // A blank third answer pairs with SOAK.AST and "s" pairs with SOAK.SCT, so warpFile names the
  // file these answers ask for.
  run.answers = {std::to_string(root) + "\r", rng.Chance(500) ? "\r" : "n\r", ast ? "\r" : "s\r", "SOAK\r"};
  run.warpFile = ast ? "SOAK.AST" : "SOAK.SCT";
  MaybeStopEarly(run, rng, 120);
}

// ---------------------------------------------------------------- the launch menu

// The menu's key, then `more` answers; X leaves the menu afterwards.
void Menu(SoakRun& run, char entry, std::deque<std::string> more) {
  run.answers = std::move(more);
  // The menu key goes first, with no carriage return. menuExit supplies X once the answers have
  // been used.
  run.answers.push_front(std::string(1, entry));
  run.menuExit = "X";
}

void SetUpProbes(SoakRun& run, twsim::Rng& rng) {
  run.StartGame({});
  std::deque<std::string> targets;
  const int n = rng.Between(1, 4);
  for (int i = 0; i < n; ++i) targets.push_back(std::to_string(rng.Between(1, run.universe().Size())) + "\r");
  // The blank answer ends the list of targets.
  targets.push_back("\r");
  Menu(run, 'A', std::move(targets));
  MaybeStopEarly(run, rng, 10);
}

void SetUpCollectUnknown(SoakRun& run, twsim::Rng& rng) {
  run.StartGame({});
  Menu(run, 'B', {});
  MaybeStopEarly(run, rng, 5);
}

void SetUpShowUnknown(SoakRun& run, twsim::Rng&) {
  run.StartGame({});
  // Marks sectors 1, 4, 7 and so on as unknown, so the menu has something to show.
  for (int s = 1; s <= run.universe().Size(); s += 3) run.terminal().t.sectors.UnknownSectors[static_cast<std::size_t>(s)] = true;
  Menu(run, 'C', {});
}

void SetUpLongest(SoakRun& run, twsim::Rng& rng) {
  twsim::ShipOptions ship;
  ship.sector = ReachableSector(run, rng);
  run.StartGame(ship);
  Menu(run, 'D', {});
  MaybeStopEarly(run, rng, 120);
}

void SetUpDisruptors(SoakRun& run, twsim::Rng& rng) {
  twsim::ShipOptions ship;
  ship.sector = ReachableSector(run, rng);
  run.StartGame(ship);
  const auto& warps = run.universe().At(ship.sector).warps;
  // Mostly a sector next door; now and then one that is not.
  const int target = rng.Chance(800) ? warps[rng.Below(static_cast<std::uint32_t>(warps.size()))]
                                     : rng.Between(1, run.universe().Size());
  Menu(run, 'E', {std::to_string(target) + "\r", std::to_string(rng.Between(0, 5)) + "\r"});
  MaybeStopEarly(run, rng, 10);
}

void SetUpLoadExtreme(SoakRun& run, twsim::Rng& rng) {
  run.StartGame({});
  std::string file;
  const int n = rng.Between(0, 40);
  // Writes between 0 and 40 sector numbers, one per CRLF-ended line. When n is 0 the file is
  // empty.
  for (int i = 0; i < n; ++i) file += std::to_string(rng.Between(1, run.universe().Size())) + "\r\n";
  run.dir().Write("EXTREME.TXT", file);
  Menu(run, 'F', {"EXTREME.TXT\r"});
}

void SetUpSaveExtreme(SoakRun& run, twsim::Rng& rng) {
  run.StartGame({});
  ExtremeSectorList& x = run.terminal().t.sectors.ExtremeSectors;
  const int n = rng.Between(0, 40);
  for (int i = 0; i < n; ++i) x.Append(rng.Between(1, run.universe().Size()));
  Menu(run, 'G', {"SAVED.TXT\r"});
}

void SetUpShowExtreme(SoakRun& run, twsim::Rng& rng) {
  run.StartGame({});
  ExtremeSectorList& x = run.terminal().t.sectors.ExtremeSectors;
  const int n = rng.Between(0, 200);
  for (int i = 0; i < n; ++i) x.Append(rng.Between(1, run.universe().Size()));
  Menu(run, 'H', {});
}

constexpr Scenario kScenarios[] = {
    {"alt-t", "Alt-T trade", scan::AltT, 1000, true, SetUpTrade},
    {"alt-s", "Alt-S steal/sell", scan::AltS, 1000, true, SetUpStealSell},
    {"alt-5", "Alt-5 5-point steal/sell", scan::Alt5, 1000, true, SetUpFivePoint},
    {"alt-6", "Alt-6 multi steal/sell", scan::Alt6, 1000, true, SetUpMulti},
    {"alt-7", "Alt-7 half steal", scan::Alt7, 1000, false, SetUpHalf},
    {"f5", "F5 CIM capture", scan::F5, 1000, false, SetUpCim},
    {"alt-w", "Alt-W level diagram", scan::AltW, 0, false, SetUpLevelDiagram},
    {"alt-l-a", "Alt-L A probe launch", scan::AltL, 0, false, SetUpProbes},
    {"alt-l-b", "Alt-L B collect unknown", scan::AltL, 0, false, SetUpCollectUnknown},
    {"alt-l-c", "Alt-L C show unknown", scan::AltL, 0, false, SetUpShowUnknown},
    {"alt-l-d", "Alt-L D longest distances", scan::AltL, 0, false, SetUpLongest},
    {"alt-l-e", "Alt-L E mine disruptors", scan::AltL, 0, false, SetUpDisruptors},
    {"alt-l-f", "Alt-L F load extreme", scan::AltL, 0, false, SetUpLoadExtreme},
    {"alt-l-g", "Alt-L G save extreme", scan::AltL, 0, false, SetUpSaveExtreme},
    {"alt-l-h", "Alt-L H show extreme", scan::AltL, 0, false, SetUpShowExtreme},
};

}  // namespace

// Returns a view of the static table, in the order the table lists the scenarios.
std::span<const Scenario> Scenarios() { return kScenarios; }

}  // namespace corvane::soak
