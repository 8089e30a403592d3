/*
 * Serves one SSH connection for a test from a forked child and records what happened in a report
 * file. The constructor makes a host key if `dir` has none, binds a libssh listener to loopback,
 * and learns its port. It then forks: the child accepts one client and runs Serve, while the
 * parent keeps only the port and pid. Serve finishes key exchange, allows only
 * keyboard-interactive logins, and checks the answers against `setup.prompts`. After a correct
 * login it accepts a session channel and a shell, sends the welcome text, and reads until the
 * client closes. The destructor stops and reaps the child, and Report reads the file the child
 * wrote.
 */
#include "interop/libssh_peer.h"

#include <arpa/inet.h>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "interop/sshd_fixture.h"

namespace corvane::testing {
namespace {

// Each call opens, appends to and closes the file, so every line reaches disk at once and the
// parent can read it while the child still runs.
void Note(const std::filesystem::path& report, const std::string& line) {
  std::ofstream(report, std::ios::app) << line << "\n";
}

// One keyboard-interactive exchange after another until the answers are
// right or the client stops; then the session's channel and shell.
void Serve(ssh_session s, const PeerSetup& setup, const std::filesystem::path& report) {
  if (ssh_handle_key_exchange(s) != SSH_OK) {
    Note(report, std::string("kex failed: ") + ssh_get_error(s));
    return;
  }
  ssh_set_auth_methods(s, SSH_AUTH_METHOD_INTERACTIVE);
  // These vectors point into `setup.prompts`, which has to outlive every interactive request sent
  // from them.
  std::vector<const char*> texts;
  std::vector<char> echoes;
  for (const PeerPrompt& p : setup.prompts) {
    texts.push_back(p.text.c_str());
    echoes.push_back(p.echo ? 1 : 0);
  }
  const auto count = static_cast<unsigned>(setup.prompts.size());
  // Until the answers are right, channel and shell requests fall through to the default reply,
  // which refuses them.
  bool in = false;
  ssh_channel channel = nullptr;
  bool shell = false;
  while (!shell) {
    ssh_message m = ssh_message_get(s);
    if (m == nullptr) return;
    const int type = ssh_message_type(m);
    const int sub = ssh_message_subtype(m);
    if (type == SSH_REQUEST_AUTH && sub == SSH_AUTH_METHOD_INTERACTIVE) {
      if (!ssh_message_auth_kbdint_is_response(m)) {
        ssh_message_auth_interactive_request(m, "Test board", "Answer the board's questions", count, texts.data(),
                                             echoes.data());
      } else {
        // The number of answers has to match the number of prompts, and each answer is then
        // compared in order. For example, two prompts with one answer are judged wrong without
        // reading any text.
        bool right = ssh_userauth_kbdint_getnanswers(s) == static_cast<int>(count);
        for (unsigned i = 0; right && i < count; ++i) {
          const char* answer = ssh_userauth_kbdint_getanswer(s, i);
          right = answer != nullptr && setup.prompts[i].expected == answer;
        }
        Note(report, right ? "answers right" : "answers wrong");
        if (right) {
          ssh_message_auth_reply_success(m, 0);
          in = true;
        } else {
          // A wrong round offers keyboard-interactive again, so the client may answer once more.
          ssh_message_auth_set_methods(m, SSH_AUTH_METHOD_INTERACTIVE);
          ssh_message_reply_default(m);
        }
      }
    } else if (type == SSH_REQUEST_AUTH) {
      ssh_message_auth_set_methods(m, SSH_AUTH_METHOD_INTERACTIVE);
      ssh_message_reply_default(m);
    } else if (in && type == SSH_REQUEST_CHANNEL_OPEN && sub == SSH_CHANNEL_SESSION) {
      channel = ssh_message_channel_request_open_reply_accept(m);
    } else if (in && type == SSH_REQUEST_CHANNEL && sub == SSH_CHANNEL_REQUEST_SHELL) {
      ssh_message_channel_request_reply_success(m);
      shell = true;
    } else if (in && type == SSH_REQUEST_CHANNEL &&
               (sub == SSH_CHANNEL_REQUEST_PTY || sub == SSH_CHANNEL_REQUEST_ENV)) {
      ssh_message_channel_request_reply_success(m);
    } else {
      ssh_message_reply_default(m);
    }
    ssh_message_free(m);
  }
  Note(report, "shell");
  // The reads only keep the session open, and the data is thrown away until the client closes or
  // fails.
  ssh_channel_write(channel, setup.welcome.data(), static_cast<std::uint32_t>(setup.welcome.size()));
  char buffer[4096];
  while (ssh_channel_read(channel, buffer, sizeof buffer, 0) > 0) {
  }
}

}  // namespace

LibsshPeer::LibsshPeer(const std::filesystem::path& dir, PeerSetup setup) : dir_(dir) {
  const std::filesystem::path key = dir_ / "peer_host_key";
  // A key already in `dir` is used again, and if making a new one fails `pid_` stays -1, so ok()
  // is false.
  if (!std::filesystem::exists(key) && !MakeKey(key)) return;
  ssh_bind bind = ssh_bind_new();
  // Port 0 lets the system choose a free port, which getsockname reports below.
  int port = 0;
  bool ok = ssh_bind_options_set(bind, SSH_BIND_OPTIONS_BINDADDR, "127.0.0.1") == SSH_OK &&
            ssh_bind_options_set(bind, SSH_BIND_OPTIONS_BINDPORT, &port) == SSH_OK &&
            ssh_bind_options_set(bind, SSH_BIND_OPTIONS_HOSTKEY, key.c_str()) == SSH_OK;
  if (ok && !setup.ciphers.empty())
    ok = ssh_bind_options_set(bind, SSH_BIND_OPTIONS_CIPHERS_C_S, setup.ciphers.c_str()) == SSH_OK &&
         ssh_bind_options_set(bind, SSH_BIND_OPTIONS_CIPHERS_S_C, setup.ciphers.c_str()) == SSH_OK;
  if (ok && !setup.macs.empty())
    ok = ssh_bind_options_set(bind, SSH_BIND_OPTIONS_HMAC_C_S, setup.macs.c_str()) == SSH_OK &&
         ssh_bind_options_set(bind, SSH_BIND_OPTIONS_HMAC_S_C, setup.macs.c_str()) == SSH_OK;
  if (!ok || ssh_bind_listen(bind) != SSH_OK) {
    ssh_bind_free(bind);
    return;
  }
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(ssh_bind_get_fd(bind), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ssh_bind_free(bind);
    return;
  }
  port_ = ntohs(address.sin_port);
  const std::filesystem::path report = dir_ / "peer.report";
  // Removing the old file means the report holds only this connection's events.
  std::filesystem::remove(report);
  pid_ = ::fork();
  // The child runs one session and leaves with _exit, which skips the parent's static destructors
  // and atexit handlers.
  if (pid_ == 0) {
    ssh_session session = ssh_new();
    if (ssh_bind_accept(bind, session) == SSH_OK) Serve(session, setup, report);
    ssh_disconnect(session);
    ssh_free(session);
    ::_exit(0);
  }
  // The parent frees its copy of the listener, and the child keeps the copy it got from fork.
  ssh_bind_free(bind);
}

LibsshPeer::~LibsshPeer() {
  // If the constructor returned before forking, there is no child to stop.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

std::string LibsshPeer::Report() const { return ReadText(dir_ / "peer.report"); }

}  // namespace corvane::testing
