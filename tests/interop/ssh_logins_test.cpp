// Log-ins that need more than a key file: the player's agent (a real
// ssh-agent holding the key; no key file in ~/.ssh, nothing asked)
// against Debian's OpenSSH server, and keyboard-interactive prompts (asked
// on the input line, a secret answer never shown, kept or captured)
// against a server on libssh's own server API, which also stands in for
// servers that offer only weak algorithms.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "dialer/connection.h"
#include "interop/libssh_peer.h"
#include "interop/ssh_corvane.h"
#include "interop/sshd_fixture.h"

extern char** environ;

namespace corvane::testing {
namespace {

constexpr const char* kSshAgent = "/usr/bin/ssh-agent";
constexpr const char* kSshAdd = "/usr/bin/ssh-add";

// ssh-agent in the foreground on a socket of the test's own; stopped (by
// its own process id) when the object goes.
class SshAgent {
 public:
  explicit SshAgent(const fs::path& socket) : socket_(socket) {
    const std::string path = socket.string();
    char* argv[] = {const_cast<char*>(kSshAgent), const_cast<char*>("-D"), const_cast<char*>("-a"),
                    const_cast<char*>(path.c_str()), nullptr};
    // What it prints (the variables to set) is not needed: the test sets them.
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (::posix_spawn(&pid_, kSshAgent, &quiet, nullptr, argv, environ) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&quiet);
    // The socket shows once the agent listens; a bounded number of looks.
    for (int look = 0; look < 200 && pid_ > 0 && !fs::exists(socket_); ++look)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~SshAgent() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  SshAgent(const SshAgent&) = delete;
  SshAgent& operator=(const SshAgent&) = delete;
  bool ok() const { return pid_ > 0 && fs::exists(socket_); }
  // Adds a key file to the agent; whether it took it.
  bool Add(const fs::path& key) const {
    return RunQuiet("SSH_AUTH_SOCK='" + socket_.string() + "' " + kSshAdd + " -q '" + key.string() + "'") == 0;
  }

 private:
  fs::path socket_;
  pid_t pid_ = -1;
};

// SSH_AUTH_SOCK pointed somewhere for the test's time only.
struct AgentSocketSet {
  explicit AgentSocketSet(const fs::path& socket) { ::setenv("SSH_AUTH_SOCK", socket.c_str(), 1); }
  ~AgentSocketSet() { ::unsetenv("SSH_AUTH_SOCK"); }
};

bool AgentReady() { return Ready() && fs::exists(kSshAgent) && fs::exists(kSshAdd); }

TEST(SshLogins, TheAgentLogsInWithNoKeyFileAndNothingAsked) {
  if (!AgentReady()) GTEST_SKIP() << "needs root, openssh-server, openssh-client and twsim_server built";
  SshWorld w;
  // The player's key lives in the agent alone: ~/.ssh holds no key, and
  // the key file itself (with a passphrase the test never types) is gone
  // once the agent has it.
  fs::remove(w.home / ".ssh" / "id_ed25519");
  fs::remove(w.home / ".ssh" / "id_ed25519.pub");
  const fs::path key = w.dir.path() / "agent_key";
  ASSERT_TRUE(MakeKey(key));
  fs::copy_file(key.string() + ".pub", w.dir.path() / "authorized_keys", fs::copy_options::overwrite_existing);
  // A short path: a Unix socket's name has little room.
  const fs::path socket = fs::path("/tmp") / ("corvane-agent-" + std::to_string(::getpid()));
  fs::remove(socket);
  SshAgent agent(socket);
  ASSERT_TRUE(agent.ok());
  ASSERT_TRUE(agent.Add(key));
  fs::remove(key);
  AgentSocketSet environment(socket);

  Sshd sshd(w.dir.path(), {PracticeGame(), ""});
  ASSERT_TRUE(sshd.ok()) << sshd.Log();
  std::ofstream("KNOWN_HOSTS") << w.KnownLine(sshd.port(), sshd.hostPublicKey());

  SshCorvane corvane(w.Files());
  // No replies are queued: a question would wait for keys that never come
  // and the connection would not open.
  const ConnectResult result = ConnectTelnet(corvane.t, Target("root", sshd.port()), kTelnetConnectWait);
  ASSERT_EQ(result.outcome, Connect::Connected) << result.reason << "\n" << corvane.Screen() << sshd.Log();
  EXPECT_FALSE(corvane.Shows("Password")) << corvane.Screen();
  EXPECT_FALSE(corvane.Shows("Passphrase")) << corvane.Screen();
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows(kGamePrompt); })) << corvane.Screen();
  EXPECT_NE(sshd.Log().find("Accepted publickey for root"), std::string::npos) << sshd.Log();
  fs::remove(socket);
}


// Everything in the test's folder (the current folder, home included):
// a secret must be in none of it.
bool AnyFileHolds(const fs::path& dir, const std::string& text) {
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    if (ReadText(entry.path()).find(text) != std::string::npos) return true;
  }
  return false;
}

bool PeerReady() { return ::geteuid() == 0 && fs::exists(kSshKeygen); }

TEST(SshLogins, KeyboardInteractiveQuestionsAreAskedAndTheSecretOneNeverShownNorKept) {
  if (!PeerReady()) GTEST_SKIP() << "needs root and openssh-client's ssh-keygen";
  SshWorld w;
  PeerSetup setup;
  setup.prompts = {PeerPrompt{"Board password: ", false, "kb-Secret-9"}, PeerPrompt{"Your ship's number: ", true, "7"}};
  LibsshPeer peer(w.dir.path(), setup);
  ASSERT_TRUE(peer.ok());
  std::ofstream("KNOWN_HOSTS") << w.KnownLine(peer.port(), peer.hostPublicKey());

  SshCorvane corvane(w.Files());
  // The first round answered wrong, the second right.
  corvane.WhenAsked("Board password:", "wrong-one\r");
  corvane.WhenAsked("Your ship's number:", "7\r");
  corvane.WhenAsked("Board password:", "kb-Secret-9\r");
  corvane.WhenAsked("Your ship's number:", "7\r");
  const ConnectResult result = ConnectTelnet(corvane.t, Target("player", peer.port()), kTelnetConnectWait);
  ASSERT_EQ(result.outcome, Connect::Connected) << result.reason << "\n" << corvane.Screen() << peer.Report();
  ASSERT_TRUE(corvane.RunUntil([&] { return corvane.Shows("Welcome to the test board"); })) << corvane.Screen();
  EXPECT_EQ(peer.Report(), "answers wrong\nanswers right\nshell\n");
  EXPECT_TRUE(corvane.Shows("Answer the board's questions")) << corvane.Screen();
  EXPECT_FALSE(corvane.Shows("kb-Secret-9")) << corvane.Screen();
  EXPECT_FALSE(corvane.Shows("wrong-one")) << corvane.Screen();
  EXPECT_FALSE(AnyFileHolds(w.dir.path(), "kb-Secret-9"));
  EXPECT_FALSE(AnyFileHolds(w.dir.path(), "wrong-one"));
}

TEST(SshLogins, ESCAtAKeyboardInteractiveQuestionGivesUp) {
  if (!PeerReady()) GTEST_SKIP() << "needs root and openssh-client's ssh-keygen";
  SshWorld w;
  PeerSetup setup;
  setup.prompts = {PeerPrompt{"Board password: ", false, "x"}};
  LibsshPeer peer(w.dir.path(), setup);
  ASSERT_TRUE(peer.ok());
  std::ofstream("KNOWN_HOSTS") << w.KnownLine(peer.port(), peer.hostPublicKey());
  SshCorvane corvane(w.Files());
  corvane.WhenAsked("Board password:", "\x1b");
  const ConnectResult result = ConnectTelnet(corvane.t, Target("player", peer.port()), kTelnetConnectWait);
  EXPECT_EQ(result.outcome, Connect::Escaped) << result.reason;
  EXPECT_EQ(peer.Report().find("shell"), std::string::npos);
}

// A server whose every cipher or MAC is one libssh keeps out of its
// defaults is refused before any log-in, naming why.
TEST(SshLogins, AServerWithOnlyWeakAlgorithmsIsRefusedByName) {
  if (!PeerReady()) GTEST_SKIP() << "needs root and openssh-client's ssh-keygen";
  struct Case {
    const char* ciphers;
    const char* macs;
  };
  // (libssh serves no MAC weaker than its client takes: the OpenSSH tests
  // cover hmac-md5.)
  for (const Case& c : {Case{"aes256-cbc", ""}, Case{"aes128-cbc", ""}, Case{"3des-cbc", ""}}) {
    SCOPED_TRACE(std::string(c.ciphers) + c.macs);
    SshWorld w;
    PeerSetup setup;
    setup.prompts = {PeerPrompt{"Board password: ", false, "x"}};
    setup.ciphers = c.ciphers;
    setup.macs = c.macs;
    LibsshPeer peer(w.dir.path(), setup);
    ASSERT_TRUE(peer.ok());
    SshCorvane corvane(w.Files());
    const ConnectResult result = ConnectTelnet(corvane.t, Target("player", peer.port()), kTelnetConnectWait);
    EXPECT_EQ(result.outcome, Connect::Failed);
    EXPECT_NE(result.reason.find("weak"), std::string::npos) << result.reason;
    EXPECT_FALSE(fs::exists("KNOWN_HOSTS"));
    EXPECT_EQ(peer.Report().find("answers"), std::string::npos) << peer.Report();
  }
}

}  // namespace
}  // namespace corvane::testing
