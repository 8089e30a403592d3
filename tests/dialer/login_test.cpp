// A board's log-in: the user name and script kept beside the directory,
// the password asked once (never shown) and kept only when the player
// agrees, and sent to the line without reaching the screen or a capture.
#include "dialer/login.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/capture_state.h"
#include "core/terminal.h"
#include "dialer/dial_file.h"
#include "dialer/login_file.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

// As the cases below show, position 2 is Night Owl, 3 is Modem board and 4 is Plain.
constexpr const char* kDirectory =
    "INIT\r\nDIAL;ATDT\r\n"
    "Night Owl;telnet://bbs.example.org:2300\r\n"
    "Modem board;555-0142\r\n"
    "Plain;telnet://other.example.org\r\n";

// Each screen row from 1 to kScreenRows is searched for the text as a substring.
bool ScreenHolds(const testing::TestTerminal& tt, std::string_view text) {
  for (int row = 1; row <= kScreenRows; ++row)
    if (tt.Row(row).find(text) != std::string::npos) return true;
  return false;
}

// The login records are saved before LoadDialDirectory runs, so the loaded entries already carry
// the user and script from the login file.
struct Login : ::testing::Test {
  testing::TempDir dir;
  testing::TestTerminal tt;
  Login() {
    dir.Write("VERADA.LST", kDirectory);
    // The address as the directory writes it or however else: the same board.
    EXPECT_EQ(SaveEntryLogin(kLoginFile, EntryLogin{"bbs.example.org:2300", "rex", "login.lua"}), "");
    // The modem board is keyed by its bare phone number and has no script.
    EXPECT_EQ(SaveEntryLogin(kLoginFile, EntryLogin{"555-0142", "ann", ""}), "");
    tt.OpenLine();
    LoadDialDirectory(tt.t, "VERADA.LST");
    SelectWindow(tt.t.screen, TerminalWindow);
  }
  // Positions count from 1. A position of 0 would wrap the size_t index.
  const DialEntry& Entry(int position) const { return tt.t.dial.entries[static_cast<std::size_t>(position - 1)]; }
};

TEST_F(Login, TheDirectoryEntriesCarryTheirUserAndScript) {
  struct Case {
    int position;
    std::string user;
    std::string script;
  };
  // Plain has no login record, so LoginFor gives no Credentials. Where Credentials are given, no
  // password has been saved yet.
  for (const Case& c : {Case{2, "rex", "login.lua"}, Case{3, "ann", ""}, Case{4, "", ""}}) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(Entry(c.position).user, c.user);
    EXPECT_EQ(Entry(c.position).loginScript, c.script);
    const std::optional<Credentials> login = LoginFor(Entry(c.position));
    ASSERT_EQ(login.has_value(), !c.user.empty());
    if (login) {
      EXPECT_EQ(login->user, c.user);
      EXPECT_EQ(login->script, c.script);
      EXPECT_FALSE(login->password);
    }
  }
  // The directory's own lines were not touched.
  EXPECT_EQ(dir.Read("VERADA.LST"), kDirectory);
}

TEST_F(Login, ThePasswordIsAskedOnceUnshownAndKeptWhenThePlayerAgrees) {
  // The queued keys are the password, a CR to end it, and "y" to keep it.
  tt.console.Type("s3cret word\ry");
  std::optional<Secret> first = PasswordFor(tt.t, Entry(2), "rex");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Reveal(), "s3cret word");
  EXPECT_TRUE(ScreenHolds(tt, "Password for rex on Night Owl"));
  EXPECT_TRUE(ScreenHolds(tt, "Password kept in PASSWORDS"));
  // Neither the typed password nor any part of it may be echoed to the screen.
  EXPECT_FALSE(ScreenHolds(tt, "s3cret"));
  struct stat st {};
  ASSERT_EQ(::stat(kPasswordFile, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Kept: asked no more (no keys are queued; asking would run out of them).
  std::optional<Secret> again = PasswordFor(tt.t, Entry(2), "rex");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Reveal(), "s3cret word");
  // LoginFor now finds the kept password in the file as well.
  const std::optional<Credentials> login = LoginFor(Entry(2));
  ASSERT_TRUE(login && login->password);
  EXPECT_EQ(login->password->Reveal(), "s3cret word");
}

TEST_F(Login, ADeclinedPasswordIsUsedOnceAndNotKept) {
  // Here "n" answers the offer to keep the password. The typed password is still returned for this
  // one use.
  tt.console.Type("once\rn");
  std::optional<Secret> typed = PasswordFor(tt.t, Entry(3), "ann");
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->Reveal(), "once");
  // Ann has a user name, so Credentials exist, but no password was stored.
  EXPECT_FALSE(LoginFor(Entry(3))->password);

  tt.console.Type("\x1b");
  EXPECT_FALSE(PasswordFor(tt.t, Entry(3), "ann")) << "ESC gives up";
}

TEST_F(Login, AnExposedPasswordFileIsNeitherUsedNorWrittenOver) {
  // PasswordKeyFor derives the key from the entry and the user name.
  ASSERT_EQ(SavePassword(kPasswordFile, PasswordKeyFor(Entry(2), "rex"), "old"), "");
  ASSERT_EQ(::chmod(kPasswordFile, 0644), 0);
  const std::optional<Credentials> login = LoginFor(Entry(2));
  ASSERT_TRUE(login);
  EXPECT_FALSE(login->password);
  EXPECT_NE(login->refusal.find("may be read or changed by others"), std::string::npos) << login->refusal;

  // Asked instead, with the reason shown, and no offer to keep it there.
  const std::string before = dir.Read(kPasswordFile);
  // Only the password and a CR are queued, with no y or n key, because no offer to keep it is
  // expected.
  tt.console.Type("typed\r");
  std::optional<Secret> typed = PasswordFor(tt.t, Entry(2), "rex");
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->Reveal(), "typed");
  // The reason is shown together with a hint on how to make the file private again.
  EXPECT_TRUE(ScreenHolds(tt, "chmod 600"));
  EXPECT_EQ(dir.Read(kPasswordFile), before);
}

TEST_F(Login, ThePasswordGoesToTheLineOnlyNeverToTheScreenOrACapture) {
  InitCaptures(tt.t);
  InstallCaptureHooks(tt.t);
  // Both capture files are switched on, so a leak into either buffer would show up in the check
  // below.
  CaptureFile(tt.t, 1).capturing = true;
  CaptureFile(tt.t, 2).capturing = true;
  tt.line.sent.clear();
  SendPassword(tt.t, Secret(std::string("on-the-line")));
  // Exactly the password plus a CR reaches the line.
  EXPECT_EQ(tt.line.sent, "on-the-line\r");
  EXPECT_FALSE(ScreenHolds(tt, "on-the-line"));
  for (int n : {1, 2}) {
    const CaptureBuffer& b = CaptureFile(tt.t, n);
    // Only the first `count` bytes of the buffer's data hold captured text.
    const std::string held(b.data.begin(), b.data.begin() + b.count);
    EXPECT_EQ(held.find("on-the-line"), std::string::npos) << n;
  }
}

}  // namespace
}  // namespace corvane
