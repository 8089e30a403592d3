// The script engine in the terminal: Alt-Q stops a script whatever it
// does, and the terminal goes on.
#include <gtest/gtest.h>

#include "capture/capture.h"
#include "capture/capture_state.h"
#include "core/main_loop.h"
#include "dialer/dial_file.h"
#include "dialer/login_file.h"
#include "dialer/password_store.h"
#include "dialer/login.h"
#include "screen/windows.h"
#include "script/script_terminal.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

struct ScriptTerminal {
  TempDir dir;
  TestTerminal tt;
  ScriptTerminal() {
    std::filesystem::create_directory(dir.path() / "SCRIPTS");
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    InstallScripts(tt.t);
    tt.t.scripts.folder = (dir.path() / "SCRIPTS").string();
  }
  bool ScreenHolds(std::string_view text) const {
    for (int row = 1; row <= kScreenRows; ++row)
      if (tt.Row(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST(ScriptTerminal, AltQStopsALoopWithoutEndAndTheTerminalGoesOn) {
  ScriptTerminal s;
  s.dir.Write("SCRIPTS/spin.lua", "-- spins\non_line('x', function() send('no') end)\nwhile true do end\n");
  s.tt.console.Extended(scan::AltQ);
  StartScript(s.tt.t, "spin.lua");
  EXPECT_FALSE(ScriptRunning(s.tt.t));
  EXPECT_TRUE(s.ScreenHolds("stopped by the player"));
  EXPECT_TRUE(s.ScreenHolds("spin.lua:3"));
  s.tt.line.Queue("x\r\n");
  s.tt.console.Type("k");
  for (int i = 0; i < 20; ++i) MainLoopPass(s.tt.t);
  EXPECT_EQ(s.tt.line.sent, "k");
}

TEST(ScriptTerminal, AltQInTheMainLoopStopsAWaitingScriptAndItsTriggers) {
  ScriptTerminal s;
  s.dir.Write("SCRIPTS/wait.lua", "on_line('x', function() send('no') end)\nwaitfor('never')\n");
  ASSERT_TRUE(StartScript(s.tt.t, "wait.lua"));
  ASSERT_TRUE(ScriptRunning(s.tt.t));
  s.tt.console.Extended(scan::AltQ);
  for (int i = 0; i < 5; ++i) MainLoopPass(s.tt.t);
  EXPECT_FALSE(ScriptRunning(s.tt.t));
  s.tt.line.Queue("x\r\n");
  for (int i = 0; i < 20; ++i) MainLoopPass(s.tt.t);
  EXPECT_EQ(s.tt.line.sent, "");
}

TEST(ScriptTerminal, TheListNamesEachScriptWithItsFirstComment) {
  ScriptTerminal s;
  s.dir.Write("SCRIPTS/b.lua", "\n-- second: does b\nsend('b')\n");
  s.dir.Write("SCRIPTS/a.lua", "send('a')\n");
  s.dir.Write("SCRIPTS/notes.txt", "-- not a script\n");
  const auto list = ListScripts(s.tt.t.scripts.folder);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "a.lua");
  EXPECT_EQ(list[0].summary, "");
  EXPECT_EQ(list[1].name, "b.lua");
  EXPECT_EQ(list[1].summary, "second: does b");
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

// A board whose entry names a login script and a user, its password kept
// in the private file: the script starts with the connection, sends the
// user it is given and the password it never sees; the password reaches
// the line only.
TEST(ScriptTerminal, TheBoardsLoginScriptSendsItsUserAndThePasswordItNeverSees) {
  ScriptTerminal s;
  s.dir.Write("VERADA.LST", "INIT\r\nDIAL;ATDT\r\nNight Owl;telnet://bbs.example.org:2300\r\n");
  ASSERT_EQ(SaveEntryLogin(kLoginFile, EntryLogin{"bbs.example.org:2300", "rex", "../elsewhere/login.lua"}), "");
  LoadDialDirectory(s.tt.t, "VERADA.LST");
  ASSERT_EQ(SavePassword(kPasswordFile, PasswordKeyFor(s.tt.t.dial.entries[1], "rex"), "owl-s3cret"), "");
  // Only the file name counts: the script is the one in the scripts folder.
  s.dir.Write("SCRIPTS/login.lua",
              "waitfor('Name:')\nsend(login.user() .. '\\r')\nwaitfor('Password:')\n"
              "echo('password length ' .. tostring(login.password))\nlogin.send_password()\n");
  InitCaptures(s.tt.t);
  InstallCaptureHooks(s.tt.t);
  CaptureFile(s.tt.t, 1).capturing = true;
  s.tt.t.connection.entry = 2;  // the first entry is the dialling line

  s.tt.line.Queue("Welcome\r\nName: ");
  for (int i = 0; i < 50; ++i) MainLoopPass(s.tt.t);
  ASSERT_TRUE(ScriptRunning(s.tt.t));
  EXPECT_EQ(s.tt.line.sent, "rex\r");
  s.tt.line.Queue("\r\nPassword: ");
  for (int i = 0; i < 50; ++i) MainLoopPass(s.tt.t);
  EXPECT_EQ(s.tt.line.sent, "rex\rowl-s3cret\r");
  EXPECT_FALSE(ScriptRunning(s.tt.t));
  EXPECT_TRUE(s.ScreenHolds("password length nil"));
  EXPECT_FALSE(s.ScreenHolds("owl-s3cret"));
  const CaptureBuffer& b = CaptureFile(s.tt.t, 1);
  EXPECT_EQ(std::string(b.data.begin(), b.data.begin() + b.count).find("owl-s3cret"), std::string::npos);
}

}  // namespace
}  // namespace corvane::testing
