// F5, the CIM capture, against scripted game text: the keys it sends, the
// capture file written with what was shown, the refusal while capture
// file 2 has a file, and Alt-Q part-way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "core/terminal.h"
#include "macros/cim.h"
#include "macros/trade_startup.h"
#include "screen/windows.h"
#include "scripted_game.h"
#include "sectors/interrogation_code.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

const std::string kCommand = "Command [TL=00:00:00]:[274] (?=Help)? ";
const std::string kComputer = "Computer command [TL=00:00:00]:[274] (?=Help) ? ";

const std::vector<std::string> kSegments = {
    "",
    "V\r\n\r\nTrader Name    : Kaela Voss\r\nTurns left     : 4,990\r\n\r\n" + kCommand,
    "G\r\n\r\nInvalid command.\r\n\r\n" + kCommand,
    "K\r\n\r\nInvalid command.\r\n\r\n" + kCommand,
    "C\r\n\r\n<Computer activated>\r\n\r\n" + kComputer,
    "X\r\n\r\nInvalid command.\r\n\r\n" + kComputer,
    "\r\n: ",
    "\r\n 274 -  820  41%  1200  80% -  300  20%\r\n 391  900  50% - 1000 100%  700  60%\r\n\r\n: ",
    "\r\n   1    2    3    5\r\n 274  391  400\r\n\r\n: ",
    "ENDINTERROG\r\n\r\n" + kComputer,
    "Q\r\n\r\n<Computer deactivated>\r\n\r\n" + kCommand,
};
const std::vector<std::string> kKeys = {"V", "G", "K", "C", "X", std::string(kInterrogationCode),
                                        "R", "I", "Q", "Q"};

class CimCaptureTest : public ::testing::Test {
 protected:
  CimCaptureTest() {
    tt.OpenLine();
    tt.t.ansi.AnsiEnabled = false;
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    InstallCaptureHooks(tt.t);
    InitCaptures(tt.t);
    tt.clock.limitMs = 10 * 60'000;
    tt.console.whenEmpty = [this](FakeConsole& c) {
      if (answers.empty()) return;
      c.Type(answers.front());
      answers.pop_front();
    };
  }

  // What the game sent, without the capture's flow control around the
  // disk write.
  static std::string Keys(std::string sent) {
    std::erase_if(sent, [](char c) { return c == 0x11 || c == 0x13; });
    return sent;
  }

  TempDir dir;
  TestTerminal tt;
  std::deque<std::string> answers;
};

std::string All(std::size_t segments) {
  std::string all;
  for (std::size_t i = 0; i < segments; ++i) all += kSegments[i];
  return all;
}

TEST_F(CimCaptureTest, PresetNameFromTheConfigurationGetsEveryShownByte) {
  dir.Write("CRVN.CFG", "/bin/true\r\n1 9600\r\nCIM = CIMDATA.TXT\r\n");
  InitTradeSettings(tt.t);
  ASSERT_EQ(tt.t.macros.cimFileName, "CIMDATA.TXT");
  ScriptedGame game(tt.line, kSegments, kKeys);
  CimCapture(tt.t);
  EXPECT_EQ(Keys(game.sent), "VGKCX" + std::string(kInterrogationCode) + "RIQQ");
  // Everything up to the computer prompt after leaving interrogation
  // mode; the prompt's trailing blank came after the save.
  std::string expected = All(10);
  expected.pop_back();
  std::string file;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename() != "CRVN.CFG") file = dir.Read(entry.path().filename().string());
  EXPECT_EQ(file, expected);
  EXPECT_FALSE(CaptureFile(tt.t, 2).attached);
  EXPECT_FALSE(CaptureFile(tt.t, 2).capturing);
  EXPECT_TRUE(answers.empty());
}

TEST_F(CimCaptureTest, RefusedWhileCaptureFileTwoHasAFile) {
  tt.t.macros.cimFileName = "FIRST.TXT";
  OpenCapture(tt.t, 2, tt.t.macros.cimFileName);
  ASSERT_TRUE(CaptureFile(tt.t, 2).attached);
  std::string box;
  tt.line.beforeRead = [&] {
    if (tt.Row(11).find("Save Open") != std::string::npos) box = tt.Row(11) + "|" + std::to_string(tt.Attr(10, 11));
  };
  CimCapture(tt.t);
  EXPECT_EQ(tt.line.TakeSent(), "");
  EXPECT_EQ(box.substr(9, 27), " Save Open Buffer 2 First! ");
  EXPECT_EQ(box.substr(80), "|94") << "yellow on magenta";
  EXPECT_TRUE(CaptureFile(tt.t, 2).attached) << "left as it was";
}

TEST_F(CimCaptureTest, AltQAfterTheComputerSavesAtOnceAndSendsNoQ) {
  tt.t.macros.cimFileName = "PART.TXT";
  ScriptedGame game(tt.line, kSegments, kKeys);
  game.SilentAfter(3);  // nothing comes after "C"
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (game.answered == 4) c.Extended(scan::AltQ);
  };
  CimCapture(tt.t);
  EXPECT_EQ(Keys(game.sent), "VGKC");
  std::string file;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    file = dir.Read(entry.path().filename().string());
  EXPECT_EQ(file, All(4));
  EXPECT_FALSE(CaptureFile(tt.t, 2).attached);
}

TEST_F(CimCaptureTest, NoPresetNameAskedForAndAskedAgainAtTheSave) {
  // No name at the start: the capture stays in memory; the save asks again.
  answers = {"\r", "LATER.TXT\r"};
  ScriptedGame game(tt.line, kSegments, kKeys);
  // The second name is typed when the save asks for it, after the last
  // report, not while the macro is still sending its keys.
  tt.console.whenEmpty = [&](FakeConsole& c) {
    if (answers.empty() || (answers.size() == 1 && game.answered < kKeys.size() - 1)) return;
    c.Type(answers.front());
    answers.pop_front();
  };
  CimCapture(tt.t);
  EXPECT_TRUE(answers.empty());
  std::string expected = All(10);
  expected.pop_back();
  std::string file;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    file = dir.Read(entry.path().filename().string());
  EXPECT_EQ(file, expected);
}

}  // namespace
}  // namespace corvane::testing
