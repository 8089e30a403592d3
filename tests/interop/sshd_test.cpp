// Corvane's SSH line against Debian's OpenSSH server on a loopback port,
// with the practice game as the session's forced command: log-in by key
// and by password, a key's passphrase, host keys unknown (asked), declined
// and changed (refused before anything is sent), a server with only weak
// algorithms, the server killed mid-game (the drop told, Alt-D dials
// again), and a ZMODEM download from sz on the server's side.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/events.h"
#include "core/line_watch.h"
#include "core/main_loop.h"
#include "core/terminal.h"
#include "dialer/connection.h"
#include "dialer/dial_file.h"
#include "dialer/redial.h"
#include "interop/file_bytes.h"
#include "interop/ssh_corvane.h"
#include "interop/sshd_fixture.h"
#include "fakes/fake_console.h"
#include "platform/real_clock.h"
#include "platform/ssh_line.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/zmodem_receive.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// The macro expands to a bare if statement, so it has to be its own statement at the top of a test
// body; GTEST_SKIP returns from the test, so nothing after it runs when Ready() is false.
#define SKIP_UNLESS_READY()                                                            \
  if (!Ready()) GTEST_SKIP() << "needs root, openssh-server and twsim_server built"

// One server serves two connections in turn. The first answers "y" to the unknown host key, and
// the second must connect without any question because that key was recorded.
TEST(Sshd, UnknownHostKeyIsAskedThenKnownAndTheGamePlaysByKey) {
  SKIP_UNLESS_READY();
  SshWorld w;
  ASSERT_TRUE(w.keyMade);
  // The first field is the command every session runs in place of a shell; the empty second field
  // adds no lines to sshd_config.
  Sshd sshd(w.dir.path(), {PracticeGame(), ""});
  ASSERT_TRUE(sshd.ok()) << sshd.Log();
  const std::string target = Target("root", sshd.port());

  SshCorvane corvane(w.Files());
  corvane.WhenAsked("(Y/N)", "y");
  const ConnectResult first = ConnectTelnet(corvane.t, target, kTelnetConnectWait);
  ASSERT_EQ(first.outcome, Connect::Connected) << first.reason << "\n" << corvane.Screen() << sshd.Log();
  EXPECT_TRUE(corvane.Shows(Fingerprint(sshd.hostPublicKey()))) << corvane.Screen();
  EXPECT_TRUE(corvane.Shows("added to KNOWN_HOSTS")) << corvane.Screen();
  // Only the first 40 characters of the .pub file are looked for, so the match does not depend on
  // the host field in front of the recorded key or the comment after it.
  EXPECT_NE(ReadText("KNOWN_HOSTS").find(ReadText(sshd.hostPublicKey()).substr(0, 40)), std::string::npos);
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows(kGamePrompt); })) << corvane.Screen();
  EXPECT_NE(sshd.Log().find("Accepted publickey for root"), std::string::npos) << sshd.Log();

  // The game answers keys: D shows the sector again.
  ClearWindow(corvane.t.screen);
  corvane.console.Type("D");
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows("Warps to Sector(s)"); })) << corvane.Screen();

  // Quitting ends the session: the drop is told.
  corvane.console.Type("QY");
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows("Connection lost on " + target); }))
      << corvane.Screen();
  // Once the drop has been told, the serial side must no longer report carrier.
  EXPECT_FALSE(CarrierDetected(corvane.t.serial));

  // The key is known now: the second connection asks nothing.
  ClearWindow(corvane.t.screen);
  const ConnectResult second = ConnectTelnet(corvane.t, target, kTelnetConnectWait);
  ASSERT_EQ(second.outcome, Connect::Connected) << second.reason;
  EXPECT_FALSE(corvane.Shows("not known")) << corvane.Screen();
}

// Answering "n" must leave three traces: a failed connect naming the refusal, no KNOWN_HOSTS file,
// and no "Accepted" in sshd's log, so no log-in was completed.
TEST(Sshd, AHostKeyDeclinedIsNotConnectedNorKept) {
  SKIP_UNLESS_READY();
  SshWorld w;
  Sshd sshd(w.dir.path(), {PracticeGame(), ""});
  ASSERT_TRUE(sshd.ok()) << sshd.Log();
  SshCorvane corvane(w.Files());
  corvane.WhenAsked("(Y/N)", "n");
  const ConnectResult result = ConnectTelnet(corvane.t, Target("root", sshd.port()), kTelnetConnectWait);
  EXPECT_EQ(result.outcome, Connect::Failed);
  EXPECT_NE(result.reason.find("not accepted"), std::string::npos) << result.reason;
  EXPECT_FALSE(fs::exists("KNOWN_HOSTS"));
  EXPECT_EQ(sshd.Log().find("Accepted"), std::string::npos) << sshd.Log();
}

// A changed key is refused wherever it is on record: the player's
// known_hosts or Corvane's own file. Both fingerprints are named and no
// log-in is tried.
TEST(Sshd, AChangedHostKeyIsRefusedBeforeAnythingIsSent) {
  SKIP_UNLESS_READY();
  // Each pass builds its own world and server, so a file written in one pass cannot satisfy the
  // other.
  for (const bool inUserFile : {true, false}) {
    SCOPED_TRACE(inUserFile ? "~/.ssh/known_hosts" : "KNOWN_HOSTS");
    SshWorld w;
    Sshd sshd(w.dir.path(), {PracticeGame(), ""});
    ASSERT_TRUE(sshd.ok()) << sshd.Log();
    const fs::path other = w.dir.path() / "other_host_key";
    ASSERT_TRUE(MakeKey(other));
    // KNOWN_HOSTS is a relative path and lands in the process's current directory; the user file
    // sits under the world's home.
    const fs::path file = inUserFile ? w.home / ".ssh" / "known_hosts" : fs::path("KNOWN_HOSTS");
    // The line records a different key for this server's port, so the server's real key is a
    // mismatch. The comment line in front means the reader has to pass over comments to find it.
    std::ofstream(file) << "# an old key\n" << w.KnownLine(sshd.port(), other.string() + ".pub");

    SshCorvane corvane(w.Files());
    const ConnectResult result = ConnectTelnet(corvane.t, Target("root", sshd.port()), kTelnetConnectWait);
    EXPECT_EQ(result.outcome, Connect::Failed);
    EXPECT_NE(result.reason.find("CHANGED"), std::string::npos) << result.reason;
    EXPECT_NE(result.reason.find(Fingerprint(other.string() + ".pub")), std::string::npos) << result.reason;
    EXPECT_NE(result.reason.find(Fingerprint(sshd.hostPublicKey())), std::string::npos) << result.reason;
    const std::string log = sshd.Log();
    // sshd logs Accepted, Failed or Postponed for authentication attempts, so none of the three in
    // the log shows that nothing reached authentication.
    EXPECT_EQ(log.find("Accepted"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("Postponed"), std::string::npos) << log;
  }
}

TEST(Sshd, AServerWithOnlyWeakAlgorithmsIsRefusedWithTheReason) {
  SKIP_UNLESS_READY();
  struct Case {
    const char* config;
    const char* named;
  };
  // The second case pairs a weak MAC with an acceptable cipher, so the refusal has to name the MAC
  // itself.
  for (const Case& c : {Case{"Ciphers 3des-cbc", "3des-cbc"}, Case{"MACs hmac-md5\nCiphers aes128-ctr", "hmac-md5"}}) {
    SCOPED_TRACE(c.config);
    SshWorld w;
    Sshd sshd(w.dir.path(), {PracticeGame(), c.config});
    ASSERT_TRUE(sshd.ok()) << sshd.Log();
    SshCorvane corvane(w.Files());
    const ConnectResult result = ConnectTelnet(corvane.t, Target("root", sshd.port()), kTelnetConnectWait);
    EXPECT_EQ(result.outcome, Connect::Failed);
    EXPECT_NE(result.reason.find("weak"), std::string::npos) << result.reason;
    EXPECT_NE(result.reason.find(c.named), std::string::npos) << result.reason;
    // The refusal comes before any host key is recorded.
    EXPECT_FALSE(fs::exists("KNOWN_HOSTS"));
  }
}

// A password typed after one wrong try; neither is shown.
TEST(Sshd, PasswordLogInAfterAWrongOne) {
  SKIP_UNLESS_READY();
  // The password belongs to this user, so the target below uses user.name() instead of root.
  ThrowawayUser user;
  ASSERT_TRUE(user.ok());
  SshWorld w;
  // With public keys off, a password is the only way in.
  Sshd sshd(w.dir.path(), {PracticeGame(), "PubkeyAuthentication no\nPasswordAuthentication yes"});
  ASSERT_TRUE(sshd.ok()) << sshd.Log();
  // The host key is recorded beforehand, so no Y/N question comes before the password prompt.
  std::ofstream("KNOWN_HOSTS") << w.KnownLine(sshd.port(), sshd.hostPublicKey());

  SshCorvane corvane(w.Files());
  const std::string asked = "Password for " + user.name() + "@127.0.0.1:";
  // Two answers to the same prompt. The test expects the wrong one to be used first, since
  // "Permission denied." must show before the right one logs in.
  corvane.WhenAsked(asked, "wrong-password\r");
  corvane.WhenAsked(asked, user.password() + "\r");
  const ConnectResult result = ConnectTelnet(corvane.t, Target(user.name(), sshd.port()), kTelnetConnectWait);
  ASSERT_EQ(result.outcome, Connect::Connected) << result.reason << "\n" << corvane.Screen() << sshd.Log();
  EXPECT_TRUE(corvane.Shows("Password for " + user.name() + "@127.0.0.1:")) << corvane.Screen();
  EXPECT_TRUE(corvane.Shows("Permission denied.")) << corvane.Screen();
  // Both passwords were typed, but neither may appear anywhere on screen.
  EXPECT_FALSE(corvane.Shows("wrong-password")) << corvane.Screen();
  EXPECT_FALSE(corvane.Shows(user.password())) << corvane.Screen();
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows(kGamePrompt); })) << corvane.Screen();
  EXPECT_NE(sshd.Log().find("Accepted password for " + user.name()), std::string::npos) << sshd.Log();
}

// ESC at the password question gives the connection up.
TEST(Sshd, EscapeAtThePasswordGivesUp) {
  SKIP_UNLESS_READY();
  SshWorld w;
  Sshd sshd(w.dir.path(), {PracticeGame(), "PubkeyAuthentication no\nPasswordAuthentication yes"});
  ASSERT_TRUE(sshd.ok()) << sshd.Log();
  std::ofstream("KNOWN_HOSTS") << w.KnownLine(sshd.port(), sshd.hostPublicKey());
  SshCorvane corvane(w.Files());
  // A lone ESC with no Enter; the result must be Escaped, not Failed, and the serial line must be
  // closed again.
  corvane.WhenAsked("Password for root@127.0.0.1:", "\x1b");
  const ConnectResult result = ConnectTelnet(corvane.t, Target("root", sshd.port()), kTelnetConnectWait);
  EXPECT_EQ(result.outcome, Connect::Escaped) << result.reason;
  EXPECT_FALSE(corvane.t.serial.open);
}

// The server's processes killed mid-game: the drop is told, and Alt-D's
// redial reaches the game again through the directory entry.
TEST(Sshd, TheServerKilledMidGameIsToldAndRedialReturns) {
  SKIP_UNLESS_READY();
  SshWorld w;
  Sshd sshd(w.dir.path(), {PracticeGame(), ""});
  ASSERT_TRUE(sshd.ok()) << sshd.Log();
  std::ofstream("KNOWN_HOSTS") << w.KnownLine(sshd.port(), sshd.hostPublicKey());
  const std::string target = Target("root", sshd.port());

  SshCorvane corvane(w.Files());
  // The directory entry carries this target, and the test's last check shows that the redial went
  // through it.
  ParseDialDirectory({"INIT;", "DIAL;ATDT", "SSH board;" + target}, corvane.t.dial);
  ASSERT_EQ(ConnectTelnet(corvane.t, target, kTelnetConnectWait).outcome, Connect::Connected);
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows(kGamePrompt); })) << corvane.Screen();

  // KillSessions reports how many session processes it killed; at least one proves a session was
  // live. The listener survives, so the redial below can reach it.
  ASSERT_GE(sshd.KillSessions(), 1);
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows("Connection lost on " + target); }))
      << corvane.Screen();
  EXPECT_TRUE(corvane.Shows("Alt-D redials")) << corvane.Screen();

  ClearWindow(corvane.t.screen);
  // The keys are queued before Redial runs, so they are already waiting when it reads the console.
  corvane.console.Type("2\r");
  Redial(corvane.t, kRedialCarrierWait);
  ASSERT_TRUE(CarrierDetected(corvane.t.serial)) << corvane.Screen();
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows(kGamePrompt); })) << corvane.Screen();
  EXPECT_EQ(corvane.t.connection.inUse, "SSH board " + target);
}

// A key with a passphrase: asked once the server would take the key; a
// wrong one is asked again.
TEST(Sshd, AKeysPassphraseIsAskedAndNotShown) {
  SKIP_UNLESS_READY();
  SshWorld w;
  // The passphrase protects the private key in the world's home. Overwriting authorized_keys
  // leaves this key as the only one the server accepts.
  ASSERT_TRUE(MakeKey(w.home / ".ssh" / "id_ed25519", "sesame-42"));
  fs::copy_file(w.home / ".ssh" / "id_ed25519.pub", w.dir.path() / "authorized_keys",
                fs::copy_options::overwrite_existing);
  Sshd sshd(w.dir.path(), {PracticeGame(), ""});
  ASSERT_TRUE(sshd.ok()) << sshd.Log();
  std::ofstream("KNOWN_HOSTS") << w.KnownLine(sshd.port(), sshd.hostPublicKey());
  SshCorvane corvane(w.Files());
  // The prompt names the key's full path, so the answers below only match this key's question.
  const std::string asked = "Passphrase for key " + (w.home / ".ssh" / "id_ed25519").string();
  // Wrong one first: "Wrong passphrase." must show, then the second answer unlocks the key.
  corvane.WhenAsked(asked, "open-up\r");
  corvane.WhenAsked(asked, "sesame-42\r");
  const ConnectResult result = ConnectTelnet(corvane.t, Target("root", sshd.port()), kTelnetConnectWait);
  ASSERT_EQ(result.outcome, Connect::Connected) << result.reason << "\n" << corvane.Screen() << sshd.Log();
  EXPECT_TRUE(corvane.Shows("Wrong passphrase.")) << corvane.Screen();
  // Checking the substring "sesame" also catches any partial echo of the passphrase.
  EXPECT_FALSE(corvane.Shows("sesame")) << corvane.Screen();
  EXPECT_FALSE(corvane.Shows("open-up")) << corvane.Screen();
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows(kGamePrompt); })) << corvane.Screen();
}

// sz on the server's side sends a batch over the session: every byte value
// and a file larger than the channel's window arrive whole.
TEST(Sshd, AZmodemDownloadFromSzOverTheSession) {
  SKIP_UNLESS_READY();
  SshWorld w;
  const fs::path out = w.dir.path() / "out";
  const fs::path in = w.dir.path() / "in";
  fs::create_directories(out);
  fs::create_directories(in);
  // Sixteen rounds of 0..255 make 4096 bytes, with every byte value 16 times, including the ones a
  // ZMODEM sender must escape.
  interop::Bytes every;
  for (int round = 0; round < 16; ++round)
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<std::uint8_t>(b));
  interop::WriteAll(out / "ALLBYTES.DAT", every);
  // 3 * 1024 * 1024 = 3,145,728 bytes.
  interop::WriteAll(out / "BIG.DAT", interop::RandomBytes(3 * 1024 * 1024, 7));
  // The forced command changes into out and execs sz, so sz's exit ends the session. -q keeps sz
  // from writing its own messages.
  Sshd sshd(w.dir.path(), {"cd " + out.string() + " && exec sz -q ALLBYTES.DAT BIG.DAT", ""});
  ASSERT_TRUE(sshd.ok()) << sshd.Log();
  std::ofstream("KNOWN_HOSTS") << w.KnownLine(sshd.port(), sshd.hostPublicKey());
  SshCorvane corvane(w.Files());
  ASSERT_EQ(ConnectTelnet(corvane.t, Target("root", sshd.port()), kTelnetConnectWait).outcome, Connect::Connected);

  TransferCounters counters;
  // Files are received into in, apart from the originals in out, so the comparison below is
  // between two separate copies.
  const int code = ReceiveZmodem(corvane.t, counters, in.string());
  EXPECT_EQ(code, result::Success) << corvane.Screen() << sshd.Log();
  for (const char* name : {"ALLBYTES.DAT", "BIG.DAT"}) {
    ASSERT_TRUE(fs::exists(in / name)) << name;
    // Whole contents are compared, not just sizes, so a dropped, added or altered byte anywhere
    // fails the test.
    EXPECT_TRUE(interop::ReadAll(in / name) == interop::ReadAll(out / name)) << name;
  }
}

}  // namespace
}  // namespace corvane::testing
