/*
 * Test helpers for SSH: quiet shell commands, ed25519 keys and their fingerprints made with
 * ssh-keygen, a private sshd, and a throwaway system user. Sshd writes its own config into the
 * test's folder, forks sshd in the foreground on a free loopback port, and polls until it accepts
 * connections, exits or 20 seconds pass. On destruction it kills each session's process tree,
 * found through /proc, before stopping the server. Sshd and ThrowawayUser do nothing when not
 * running as root.
 */
#include "interop/sshd_fixture.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "support/loopback_socket.h"

namespace corvane::testing {
namespace {

bool Accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// Reads the main thread's children list in /proc, so only direct children are found; a missing
// file yields an empty list.
std::vector<pid_t> Children(pid_t pid) {
  std::vector<pid_t> found;
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = 0;
  while (in >> child) found.push_back(child);
  return found;
}

}  // namespace

// Runs through the shell with all output discarded; the exit code, or -1 when the shell did not
// exit normally.
int RunQuiet(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Old key files are removed first so ssh-keygen never stops to ask about overwriting.
bool MakeKey(const std::filesystem::path& path, const std::string& passphrase) {
  std::filesystem::remove(path);
  std::filesystem::remove(path.string() + ".pub");
  return RunQuiet(std::string(kSshKeygen) + " -q -t ed25519 -C corvane-test -N '" + passphrase + "' -f '" +
                  path.string() + "'") == 0;
}

// ssh-keygen -l prints "bits fingerprint comment (type)", so the second word is the fingerprint;
// empty when ssh-keygen fails.
std::string Fingerprint(const std::filesystem::path& publicKey) {
  const std::filesystem::path out = publicKey.string() + ".fp";
  std::system((std::string(kSshKeygen) + " -l -E sha256 -f '" + publicKey.string() + "' > '" + out.string() +
               "' 2>/dev/null")
                  .c_str());
  std::istringstream words(ReadText(out));
  std::string bits, fingerprint;
  words >> bits >> fingerprint;
  return fingerprint;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

Sshd::Sshd(const std::filesystem::path& dir, const SshdSetup& setup) : dir_(dir) {
  if (::geteuid() != 0) return;
  // sshd's privilege separation wants its empty folder.
  std::filesystem::create_directories("/run/sshd");
  ::chmod("/run/sshd", 0755);
  const std::filesystem::path hostKey = dir_ / "host_ed25519";
  // An existing host key is reused, so servers started again in one folder show the same host key.
  if (!std::filesystem::exists(hostKey) && !MakeKey(hostKey)) return;
  // The probe only picks a free port into port_; it is closed so sshd can bind that port.
  int probe = LoopbackSocket(false, port_);
  if (probe < 0) return;
  ::close(probe);
  {
    std::ofstream config(dir_ / "sshd_config");
    config << "Port " << port_ << "\n"
           << "ListenAddress 127.0.0.1\n"
           << "HostKey " << hostKey.string() << "\n"
           << "PidFile none\n"
           << "UsePAM no\n"
           << "StrictModes no\n"
           << "PermitRootLogin yes\n"
           << "AuthorizedKeysFile " << authorizedKeys().string() << "\n"
           << "PrintMotd no\n"
           << "PrintLastLog no\n"
           << "LogLevel VERBOSE\n"
           << "MaxStartups 20\n";
    // Extra lines follow the built-in ones; sshd keeps the first value for most keywords.
    config << setup.extraConfig << "\n";
    if (!setup.forceCommand.empty()) config << "ForceCommand " << setup.forceCommand << "\n";
  }
  const std::string config = (dir_ / "sshd_config").string();
  const std::string log = (dir_ / "sshd.log").string();
  // With -D sshd stays in the foreground, so pid_ is the daemon itself and can be waited on.
  pid_ = ::fork();
  if (pid_ == 0) {
    // A test that crashes takes its server with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::execl(kSshd, kSshd, "-D", "-f", config.c_str(), "-E", log.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (pid_ > 0 && std::chrono::steady_clock::now() < limit) {
    // An sshd that exits early (a bad config, a taken port) leaves pid_ at -1 and listening_
    // false.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    if (Accepts(port_)) {
      listening_ = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

Sshd::~Sshd() {
  if (pid_ <= 0) return;
  KillSessions();
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

// Kills three levels below each connection process, deepest first; counts only the connection
// processes killed.
int Sshd::KillSessions() {
  int killed = 0;
  for (pid_t child : Children(pid_)) {
    // The connection's process and what it started (the privilege
    // separated child, the forced command) go together.
    for (pid_t grandchild : Children(child)) {
      for (pid_t below : Children(grandchild)) ::kill(below, SIGKILL);
      ::kill(grandchild, SIGKILL);
    }
    if (::kill(child, SIGKILL) == 0) ++killed;
  }
  return killed;
}

ThrowawayUser::ThrowawayUser() {
  if (::geteuid() != 0) return;
  std::random_device random;
  name_ = "cvt" + std::to_string(::getpid());
  const char letters[] = "abcdefghijkmnpqrstuvwxyz23456789";
  // 32 letters, so each draw of the random device picks one evenly.
  for (int i = 0; i < 16; ++i) password_.push_back(letters[random() % (sizeof letters - 1)]);
  if (RunQuiet("useradd -M -N -s /bin/sh " + name_) != 0) return;
  added_ = true;
  // made_ is true only once chpasswd has set the password.
  made_ = RunQuiet("echo '" + name_ + ":" + password_ + "' | chpasswd") == 0;
}

ThrowawayUser::~ThrowawayUser() {
  // Only a user this object added is taken away.
  if (added_) RunQuiet("userdel " + name_);
}

}  // namespace corvane::testing
