// The scripts that come with Corvane, run by the terminal against the
// practice game in the same process.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/main_loop.h"
#include "fakes/practice_game_line.h"
#include "screen/windows.h"
#include "script/script_terminal.h"
#include "sim/game_session.h"
#include "sim/universe.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// Copies the three bundled scripts from the source tree into a SCRIPTS folder in the temporary
// directory, and points the terminal's script folder there. A script absent from the source tree
// is simply not copied.
class BundledScripts : public ::testing::Test {
 protected:
  BundledScripts() {
    const fs::path folder = dir.path() / "SCRIPTS";
    fs::create_directories(folder);
    for (const char* name : {"explore.lua", "login.lua", "pair-trade.lua"}) {
      const fs::path from = fs::path(CORVANE_SOURCE_ROOT) / "SCRIPTS" / name;
      if (fs::exists(from)) fs::copy_file(from, folder / name);
    }
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    InstallScripts(tt.t);
    tt.t.scripts.folder = folder.string();
    // Six hours of virtual time (6 × 3,600,000 = 21,600,000 ms) bounds a scenario on the fake
    // clock.
    tt.clock.limitMs = 6 * 3600'000;
    // The answer to a script's question, typed when the question shows.
    tt.console.whenEmpty = [this](FakeConsole& c) {
      // Clearing the answer makes it one-shot: while the question stays on the screen the hook
      // runs again and must not type "12" a second time.
      if (!answer.empty() && ScreenHolds(question)) {
        c.Type(answer + "\r");
        answer.clear();
      }
    };
  }

  // The game is made before the wire because the wire keeps references to the line, the clock and
  // the game. Start then queues the game's greeting on the line.
  void StartGame(twsim::GameForm form, twsim::ShipOptions ship = {}) {
    game = std::make_unique<twsim::GameSession>(universe, ship, twsim::LiveOptions{}, form);
    wire = std::make_unique<PracticeGameLine>(tt.line, tt.clock, *game);
    wire->Start();
  }

  std::string Screen() const {
    std::string all;
    for (int row = 1; row <= kScreenRows; ++row) all += tt.Row(row) + "\n";
    return all;
  }

  // Each row is searched on its own, so text split across two rows is not found.
  bool ScreenHolds(std::string_view text) const {
    for (int row = 1; row <= kScreenRows; ++row)
      if (tt.Row(row).find(text) != std::string::npos) return true;
    return false;
  }

  // The terminal's passes until the script ends (true) or the passes run out.
  bool RunScript(int passes = 400'000) {
    for (int i = 0; i < passes; ++i) {
      if (!ScriptRunning(tt.t)) return true;
      // A pass that reports nothing done moves the clock by 1 ms, so a script waiting on time
      // makes progress instead of spinning through every pass.
      if (!MainLoopPass(tt.t)) tt.clock.Advance(1);
    }
    return !ScriptRunning(tt.t);
  }

  void Explore(twsim::GameForm form);

  TempDir dir;
  TestTerminal tt;
  twsim::Universe universe;
  std::unique_ptr<twsim::GameSession> game;
  std::unique_ptr<PracticeGameLine> wire;
  std::string question;
  std::string answer;
};

// The script is started before StartGame queues the greeting, so login.lua sees the game's text
// from its first byte.
TEST_F(BundledScripts, LoginReachesTheCommandPromptThroughTheServersMenu) {
  // Started before the game's first text, as --script starts it.
  ASSERT_TRUE(StartScript(tt.t, "login.lua"));
  StartGame(twsim::GameForm::Later);
  ASSERT_TRUE(RunScript());
  EXPECT_TRUE(game->AtCommandPrompt());
  EXPECT_TRUE(ScreenHolds("Logged in."));
  // The keys login.lua sent through the server's menu, in order, are exactly "A N".
  EXPECT_EQ(wire->sent, "A N");
}

// Explore asks how many unexplored sectors to visit, and visits them.
void BundledScripts::Explore(twsim::GameForm form) {
  StartGame(form);
  if (form == twsim::GameForm::Later) {
    ASSERT_TRUE(StartScript(tt.t, "login.lua"));
    ASSERT_TRUE(RunScript());
  } else {
    // The classic game needs no login: the passes run until one has nothing to do, which leaves
    // the greeting shown at the command prompt.
    while (MainLoopPass(tt.t)) {
    }
  }
  ASSERT_TRUE(game->AtCommandPrompt());
  auto explored = [&] {
    int n = 0;
    for (bool e : game->ship().explored) n += e ? 1 : 0;
    return n;
  };
  const int before = explored();
  // The question and answer are set before the script starts, so the console hook types "12" as
  // soon as explore.lua asks.
  question = "How many new sectors";
  answer = "12";
  ASSERT_TRUE(StartScript(tt.t, "explore.lua"));
  ASSERT_TRUE(RunScript());
  EXPECT_TRUE(ScreenHolds("Explored 12 new sectors.")) << Screen();
  EXPECT_EQ(explored() - before, 12);
  EXPECT_TRUE(game->AtCommandPrompt());
}

TEST_F(BundledScripts, ExploreVisitsTheUnexploredSectorsAskedForInTheClassicGame) {
  Explore(twsim::GameForm::Classic);
}

TEST_F(BundledScripts, ExploreVisitsTheUnexploredSectorsAskedForInTheLaterGame) {
  Explore(twsim::GameForm::Later);
}

}  // namespace
}  // namespace corvane::testing
