// The practice game's universe is the truth: a session played against it
// (moving by hand, plotting courses, listing the computer's interrogation
// reports), fed through the universe feed into a database, leaves only
// true facts there, and after a full interrogation listing every warp.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sim/game_session.h"
#include "sim/universe.h"
#include "sim/universe_listing.h"
#include "support/temp_dir.h"
#include "universe/game_text_lines.h"
#include "universe/universe_feed.h"
#include "universe/universe_store.h"

namespace corvane::testing {
namespace {

// The universe as the practice game writes it with --write-universe.
struct Truth {
  std::map<int, int> portClass;  // sectors with a port
  std::map<int, std::vector<int>> warps;
};

// Each line reads as sector, port class or "-", one discarded word, then the warps. For example,
// "274 6 : 391 512" gives class 6 and warps 391 and 512.
Truth ReadListing(const std::string& text) {
  Truth t;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    int sector = 0;
    std::string cls, colon;
    words >> sector >> cls >> colon;
    // `std::stoi` throws on a class word that is neither "-" nor a number.
    if (cls != "-") t.portClass[sector] = std::stoi(cls);
    int w = 0;
    while (words >> w) t.warps[sector].push_back(w);
  }
  return t;
}

struct Session {
  twsim::Universe universe;
  twsim::GameSession game;
  UniverseMap map;
  std::unique_ptr<UniverseStore> store;
  std::unique_ptr<UniverseFeed> feed;
  std::unique_ptr<GameTextLines> lines;
  // Fake clock in milliseconds; each Show adds 250, so the times the feed sees keep rising.
  std::int64_t nowMs = 1'800'000'000'000;

  // The store, feed and lines are made in that order because each takes the one before. The game
  // gets 100000 turns, so the walk never runs out. Only the Later form needs the pre-game keys
  // typed.
  Session(std::uint32_t seed, int size, twsim::GameForm form)
      : universe({seed, size, false}), game(universe, {.turns = 100000}, {}, form), map(size) {
    UniverseStore::Opened opened = UniverseStore::Open("u.db", size);
    EXPECT_TRUE(opened.store) << opened.why;
    store = std::move(opened.store);
    feed = std::make_unique<UniverseFeed>(map, store.get());
    lines = std::make_unique<GameTextLines>(*feed, true);
    Show(game.Start());
    if (form == twsim::GameForm::Later) Keys(twsim::kPreGameKeys);
  }
  void Show(const std::string& text) {
    nowMs += 250;
    lines->Bytes(text, nowMs);
  }
  void Keys(std::string_view keys) { Show(game.Feed(keys)); }

  // Moves by typing the sector's number, as a player does.
  void MoveTo(int sector) {
    Keys(std::to_string(sector));
    // Enter is typed only when the number alone did not bring back the command prompt.
    if (!game.AtCommandPrompt()) Keys("\r");
  }
};

// Checks only that what the map holds is true: every warp must exist in the listing, and every
// standing port with a class of 0 or more must have the listed class. Facts the map lacks are not
// failures here. `at` throws if the listing skipped a sector.
void ExpectOnlyTruth(const UniverseMap& map, const Truth& truth, const std::string& where) {
  for (int s = 1; s <= map.sectors; ++s) {
    const auto& real = truth.warps.at(s);
    for (const Warp& w : map[s].warps)
      EXPECT_NE(std::find(real.begin(), real.end(), w.to), real.end())
          << where << ": a false warp " << s << " -> " << w.to;
    if (map[s].hasPort && !map[s].port.destroyed && map[s].port.portClass >= 0) {
      ASSERT_TRUE(truth.portClass.count(s)) << where << ": a port where there is none, sector " << s;
      EXPECT_EQ(map[s].port.portClass, truth.portClass.at(s)) << where << ": the wrong class in sector " << s;
    }
  }
}

// Reopens u.db, so the checks see what was stored rather than the map held in memory.
UniverseMap Reloaded(int size) {
  UniverseStore::Opened opened = UniverseStore::Open("u.db", size);
  EXPECT_TRUE(opened.store) << opened.why;
  UniverseMap map;
  std::string why;
  EXPECT_TRUE(opened.store && opened.store->Load(map, why)) << why;
  return map;
}

struct Case {
  std::uint32_t seed;
  int size;
  twsim::GameForm form;
};

class UniverseTruth : public ::testing::TestWithParam<Case> {};

TEST_P(UniverseTruth, PlayPlotsAndInterrogationLeaveOnlyTrueFactsAndEveryWarp) {
  TempDir dir;
  const Case c = GetParam();
  const std::string where = "seed " + std::to_string(c.seed) + ", " + std::to_string(c.size) + " sectors";
  Truth truth;
  {
    // The session's scope ends before the reload, so its store is closed and flushed first.
    Session s(c.seed, c.size, c.form);
    truth = ReadListing(twsim::UniverseListing(s.universe));
    // By hand: a walk through the universe, each step along a real warp.
    std::uint32_t pick = c.seed;
    for (int step = 0; step < 60; ++step) {
      const auto& warps = s.universe.At(s.game.ship().sector).warps;
      // A linear congruential step; its high bits pick one of the current sector's real warps.
      pick = pick * 1103515245u + 12345u;
      s.MoveTo(warps[(pick >> 16) % warps.size()]);
    }
    // Courses plotted across the universe: every step a warp.
    s.Keys("C");
    for (int plot = 0; plot < 5; ++plot) {
      pick = pick * 1103515245u + 12345u;
      // A destination from 1 to the universe's size.
      const int to = 1 + static_cast<int>((pick >> 8) % static_cast<std::uint32_t>(c.size));
      s.Keys("F");
      s.Keys("\r");
      s.Keys(std::to_string(to) + "\r");
      if (!s.game.AtCommandPrompt()) s.Keys("N");  // the avoids question, when asked
    }
    s.Keys("Q");
    // Flush writes what is still pending before the store closes and the checks run.
    s.feed->Flush();
    EXPECT_FALSE(s.feed->Stopped()) << s.feed->TakeMessage();
    EXPECT_GT(s.feed->CurrentSector(), 0);
  }
  UniverseMap played = Reloaded(c.size);
  ExpectOnlyTruth(played, truth, where + " (play)");
  int explored = 0;
  // A sector counts as explored here only if its seen time is above 0.
  for (int sector = 1; sector <= played.sectors; ++sector) explored += played[sector].seen > 0;
  EXPECT_GE(explored, 10) << where << ": the walk's sector displays were kept";

  {
    // The whole universe charted, then listed by the interrogation mode.
    Session s(c.seed, c.size, c.form);
    // Marks sectors 0 to size explored, one flag per index, so the listing that follows covers the
    // whole universe.
    s.game.ship().explored.assign(static_cast<std::size_t>(c.size) + 1, true);
    s.Keys("C");
    s.Keys(std::string(1, static_cast<char>(twsim::kInterrogationKey)));
    s.Keys("I");
    s.Keys("R");
    s.Keys("Q");
    s.Keys("Q");
    s.feed->Flush();
    EXPECT_FALSE(s.feed->Stopped()) << s.feed->TakeMessage();
  }
  // The second session wrote into the same u.db, so the map holds the play's facts plus the
  // listing's.
  UniverseMap listed = Reloaded(c.size);
  ExpectOnlyTruth(listed, truth, where + " (interrogation)");
  int missing = 0, portsMissing = 0;
  for (int sector = 1; sector <= c.size; ++sector) {
    for (int w : truth.warps.at(sector)) missing += !HasWarp(listed, sector, w);
    auto port = truth.portClass.find(sector);
    // Only classes 1 to 8 are required to be stored. Other listed classes are left out of the
    // count.
    if (port != truth.portClass.end() && port->second >= 1 && port->second <= 8)
      portsMissing += !(listed[sector].hasPort && listed[sector].port.portClass == port->second);
  }
  EXPECT_EQ(missing, 0) << where << ": warps the listing gave but the database lacks";
  EXPECT_EQ(portsMissing, 0) << where << ": trading ports the listing gave but the database lacks";
}

INSTANTIATE_TEST_SUITE_P(SeedsAndSizes, UniverseTruth,
                         ::testing::Values(Case{1, 1000, twsim::GameForm::Classic},
                                           Case{2, 1000, twsim::GameForm::Later},
                                           Case{3, 5000, twsim::GameForm::Later},
                                           Case{4, 5000, twsim::GameForm::Classic},
                                           Case{5, 20000, twsim::GameForm::Later},
                                           Case{6, 20000, twsim::GameForm::Later}));

}  // namespace
}  // namespace corvane::testing
