#pragma once
// A small SSH server on libssh's own server API, for what Debian's sshd
// offers only through PAM or not at all: keyboard-interactive prompts of
// the test's choosing, and algorithm lists cut down to weak ones. It
// serves one connection in a child process on a free loopback port, with
// a host key made for the test, and writes what it saw to a report.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::testing {

struct PeerPrompt {
  std::string text;
  bool echo = false;
  std::string expected;  // the answer that lets the player in
};

struct PeerSetup {
  std::vector<PeerPrompt> prompts;  // asked in one keyboard-interactive round
  std::string ciphers;              // "" for libssh's defaults
  std::string macs;                 // "" for libssh's defaults
  std::string welcome = "Welcome to the test board\r\nCommand [TL=00:00:00]:[1] (?=Help)? : ";
};

class LibsshPeer {
 public:
  LibsshPeer(const std::filesystem::path& dir, PeerSetup setup);
  ~LibsshPeer();
  LibsshPeer(const LibsshPeer&) = delete;
  LibsshPeer& operator=(const LibsshPeer&) = delete;

  bool ok() const { return pid_ > 0; }
  int port() const { return port_; }
  std::filesystem::path hostPublicKey() const { return dir_ / "peer_host_key.pub"; }
  // One line per event: "kex failed: ...", "answers right", "answers
  // wrong", "shell".
  std::string Report() const;

 private:
  std::filesystem::path dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace corvane::testing
