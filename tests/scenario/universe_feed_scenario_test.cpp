// The universe database fed through the terminal's own receive path while
// a macro plays: the interrogation-mode macro (F5) against the practice
// game leaves every warp of the charted sectors in the database named by
// --universe, and nothing false.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "capture/capture.h"
#include "macros/cim.h"
#include "fakes/practice_game_line.h"
#include "screen/windows.h"
#include "sim/game_session.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"
#include "universe/universe_hook.h"
#include "universe/universe_store.h"

namespace corvane::testing {
namespace {

TEST(UniverseFeedScenario, TheInterrogationMacroFillsTheDatabaseThroughTheReceivePath) {
  TempDir dir;
  twsim::Universe universe{{3, 1000}};
  twsim::GameSession game(universe, {.sector = 1});
  game.ship().explored.assign(1001, true);
  {
    TestTerminal tt;
    tt.OpenLine();
    tt.t.ansi.AnsiEnabled = true;
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    InstallCaptureHooks(tt.t);
    InitCaptures(tt.t);
    tt.clock.limitMs = 3600'000;
    tt.t.macros.cimFileName = "CIM.TXT";
    tt.t.sectors.UniverseSize = 1000;
    tt.t.core.commandLine = {"--universe", "game.db"};
    InstallUniverseFeed(tt.t);
    PracticeGameLine wire(tt.line, tt.clock, game, 100);
    wire.Start();
    CimCapture(tt.t);
    EXPECT_TRUE(game.AtCommandPrompt());
  }  // the terminal gone: what waited is written
  UniverseStore::Opened opened = UniverseStore::Open("game.db", 0, false);
  ASSERT_TRUE(opened.store) << opened.why;
  UniverseMap map;
  std::string why;
  ASSERT_TRUE(opened.store->Load(map, why)) << why;
  int missing = 0, wrong = 0;
  for (int s = 1; s <= 1000; ++s) {
    const auto& real = universe.At(s).warps;
    for (int w : real) missing += !HasWarp(map, s, w);
    for (const Warp& w : map[s].warps) wrong += std::find(real.begin(), real.end(), w.to) == real.end();
    if (map[s].hasPort && map[s].port.portClass >= 1)
      wrong += !universe.At(s).port || universe.At(s).port->portClass != map[s].port.portClass;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace corvane::testing
