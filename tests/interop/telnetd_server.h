#pragma once
// Debian's telnet server (inetutils telnetd) on a loopback port, as inetd
// runs it: a listener of the test's own accepts one connection and hands
// the socket to telnetd as its standard input and output; telnetd then
// runs `program` (in place of login) on a pseudo-terminal of its own.
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/loopback_socket.h"

namespace corvane::testing {

inline constexpr const char* kTelnetd = "/usr/sbin/telnetd";

class Telnetd {
 public:
  explicit Telnetd(const std::string& program) {
    int listener = LoopbackSocket(true, port_);
    if (listener < 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      int client = ::accept(listener, nullptr, nullptr);
      if (client < 0) ::_exit(126);
      ::dup2(client, 0);
      ::dup2(client, 1);
      ::dup2(client, 2);
      ::execl(kTelnetd, "telnetd", "-h", "-E", program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(listener);
  }
  ~Telnetd() {
    if (pid_ <= 0) return;
    if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Telnetd(const Telnetd&) = delete;
  Telnetd& operator=(const Telnetd&) = delete;

  int port() const { return port_; }
  bool ok() const { return pid_ > 0 && port_ > 0; }
  std::string Target() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace corvane::testing
