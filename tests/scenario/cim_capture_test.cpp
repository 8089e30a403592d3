// F5 against the practice game in the same process: the capture file holds
// the interrogation mode's port and warp reports as shown, and the game is
// back at its command prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "capture/capture.h"
#include "macros/cim.h"
#include "fakes/practice_game_line.h"
#include "screen/windows.h"
#include "sim/game_session.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

TEST(CimCaptureScenario, InterrogationReportsGoToTheConfiguredFile) {
  TempDir dir;
  twsim::Universe universe{{1, 1000}};
  const int port = universe.PortSectors(2).front();
  twsim::GameSession game(universe, {.sector = port});
  TestTerminal tt;
  tt.OpenLine();
  tt.t.ansi.AnsiEnabled = true;
  SelectWindow(tt.t.screen, TerminalWindow);
  SetNormalColours(tt.t.screen);
  InstallCaptureHooks(tt.t);
  InitCaptures(tt.t);
  tt.clock.limitMs = 3600'000;
  tt.t.macros.cimFileName = "CIM.TXT";
  PracticeGameLine wire(tt.line, tt.clock, game, 100);
  wire.Start();

  CimCapture(tt.t);

  EXPECT_TRUE(game.AtCommandPrompt()) << "the computer was left again";
  std::string file;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    file = dir.Read(entry.path().filename().string());
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.find('\x1b'), std::string::npos) << "escape sequences are interpreted, not captured";
  // The port report names the sector the ship is at ("R"), the warp
  // report follows ("I"), and the mode was left.
  const std::string sector = std::to_string(port);
  const std::size_t ports = file.find("\r\n" + std::string(4 - sector.size(), ' ') + sector + " ");
  ASSERT_NE(ports, std::string::npos) << file;
  EXPECT_NE(file.find("ENDINTERROG", ports), std::string::npos);
  EXPECT_FALSE(CaptureFile(tt.t, 2).attached);
}

}  // namespace
}  // namespace corvane::testing
