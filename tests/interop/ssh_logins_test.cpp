// Log-ins to Debian's OpenSSH server that need more than a key file: the
// player's agent (a real ssh-agent holding the key; no key file in
// ~/.ssh, nothing asked).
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
    if (::posix_spawn(&pid_, kSshAgent, nullptr, nullptr, argv, environ) != 0) pid_ = -1;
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

}  // namespace
}  // namespace corvane::testing
