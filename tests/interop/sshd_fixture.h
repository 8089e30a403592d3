#pragma once
// Debian's OpenSSH server on a free loopback port, for the SSH line's
// tests: a host key made for the test, its own sshd_config in the test's
// folder, no PAM unless asked, and a forced command in place of a shell.
// Needs root (sshd changes to the user it logs in); a test run by anyone
// else is skipped.

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace corvane::testing {

constexpr const char* kSshd = "/usr/sbin/sshd";
constexpr const char* kSshKeygen = "/usr/bin/ssh-keygen";

// Runs a command line made of the test's own words; its exit status.
int RunQuiet(const std::string& command);

// Makes an ed25519 key pair at path (and path.pub), no passphrase
// unless one is given.
bool MakeKey(const std::filesystem::path& path, const std::string& passphrase = {});
// "SHA256:..." of a public key file, as ssh-keygen -l prints it.
std::string Fingerprint(const std::filesystem::path& publicKey);
// The file's text, or "".
std::string ReadText(const std::filesystem::path& path);

struct SshdSetup {
  std::string forceCommand;  // run for every session (through the user's shell)
  std::string extraConfig;   // more sshd_config lines
};

class Sshd {
 public:
  // Starts sshd in dir (which must exist); ok() says whether it listens.
  Sshd(const std::filesystem::path& dir, const SshdSetup& setup);
  ~Sshd();
  Sshd(const Sshd&) = delete;
  Sshd& operator=(const Sshd&) = delete;

  bool ok() const { return listening_; }
  int port() const { return port_; }
  std::filesystem::path hostPublicKey() const { return dir_ / "host_ed25519.pub"; }
  std::filesystem::path authorizedKeys() const { return dir_ / "authorized_keys"; }
  // What sshd wrote (LogLevel VERBOSE).
  std::string Log() const { return ReadText(dir_ / "sshd.log"); }
  // Kills the processes serving the sessions (the server gone mid-game);
  // the listener stays, so the host can be dialled again. How many.
  int KillSessions();

 private:
  std::filesystem::path dir_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool listening_ = false;
};

// A user of the test's own with a password, for password log-ins; gone
// again with the object.
class ThrowawayUser {
 public:
  ThrowawayUser();
  ~ThrowawayUser();
  ThrowawayUser(const ThrowawayUser&) = delete;
  ThrowawayUser& operator=(const ThrowawayUser&) = delete;
  bool ok() const { return made_; }
  const std::string& name() const { return name_; }
  const std::string& password() const { return password_; }

 private:
  std::string name_;
  std::string password_;
  bool added_ = false;
  bool made_ = false;
};

}  // namespace corvane::testing
