#pragma once
// The line as an SSH session (libssh): a shell on a pseudo-terminal of
// 80x24 with an ANSI terminal type, the way boards that host the game
// offer it beside telnet. Carrier means the session's channel is open;
// dropping DTR hangs up.
//
// Opening never blocks: the TCP connect, the key exchange, the host key
// check, the log-in and the channel requests each move on from
// ContinueOpen when the socket is ready. What the player must settle (an
// unknown host key, a password, a passphrase, a keyboard-interactive
// prompt) comes out as a Question, and the open waits for the Answer.
//
// Host keys are checked as OpenSSH checks them, against the player's
// ~/.ssh/known_hosts and Corvane's own file in the current folder, where a
// key the player accepts is added. A changed key ends the open before
// anything of ours is sent. The log-in tries the agent, the player's keys
// in ~/.ssh, then a password and keyboard-interactive; what is typed is
// wiped once used and never kept. libssh's default algorithms only: a
// server that offers nothing better than weak ones is refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line.h"
#include "platform/ssh_target.h"
#include "platform/tcp_connector.h"

struct ssh_session_struct;
struct ssh_channel_struct;
struct ssh_key_struct;

namespace corvane {

constexpr const char* kSshTerminalType = "ansi";
constexpr int kSshColumns = 80;
constexpr int kSshRows = 24;
// Corvane's own known-hosts file, beside VERADA.LST.
constexpr const char* kOwnKnownHostsFile = "KNOWN_HOSTS";
// Tries of a password, a passphrase or a keyboard-interactive round.
constexpr int kSshTries = 3;
// The most one Write hands to libssh; it takes more only once that left.
constexpr std::size_t kSshWriteChunk = 16 * 1024;

// Where the player's SSH files are. From $HOME, not from the password
// file: the ssh folder, its known_hosts and identities.
struct SshFiles {
  std::string sshDirectory;       // "" without $HOME: no keys, no known_hosts
  std::string userKnownHosts;     // read only
  std::string ownKnownHosts = kOwnKnownHostsFile;  // read, and added to
};
SshFiles SshFilesFromEnvironment();

class SshLine : public Line {
 public:
  // Takes "ssh://USER@HOST[:PORT]" or "USER@HOST[:PORT]".
  SshLine(std::string_view address, SshFiles files);
  ~SshLine() override;
  SshLine(const SshLine&) = delete;
  SshLine& operator=(const SshLine&) = delete;

  // Blocking open, for tests: questions are answered "no"/given up.
  std::string Open() override;
  std::string StartOpen() override;
  bool Opening() const override;
  std::string ContinueOpen() override;
  WaitSource OpenWaitSource() const override;
  std::optional<LineQuestion> Question() const override { return question_; }
  void Answer(std::optional<std::string> answer) override;
  std::string TakeNote() override;
  void Close() override;
  bool IsOpen() const override { return open_; }

  std::size_t Read(std::span<std::uint8_t> into) override;
  std::size_t Write(std::span<const std::uint8_t> bytes) override;

  bool Carrier() override { return connected_; }
  void SetDtr(bool on) override;
  void SetSpeed(unsigned) override {}
  void SetFormat(const LineFormat&) override {}

  int ReadFd() const override;
  bool WantsWritable() const override;
  bool WriteHeldBack() const override;
  std::string Describe() const override;
  std::string LossReason() const override;
  // The server's pty echoes what is typed.
  std::optional<bool> PeerEchoes() const override;

 private:
  enum class Step {
    Idle, Connecting, Handshake, HostKey, AskHostKey, AuthNone, Agent, Keys,
    Passphrase, KeySign, AskPassword, Password, Kbdint, AskKbdint,
    Channel, Pty, Shell, Open, Failed,
  };
  enum class Move { Wait, Next, Stop };

  Move Advance();
  Move StartSession(int fd);
  Move CheckHostKey();
  Move AfterHostKey(const std::string& answer);
  Move AfterAuth(int rc, Step onDenied);
  Move NextMethod();
  Move TryKeys();
  Move SignWithKey();
  Move RunKbdint();
  Move OpenChannel();
  Move Fail(std::string reason);
  void Ask(std::string text, bool secret, bool yesNo = false);
  std::string LibError() const;
  void HangUp(std::string reason);
  void FreeSession();
  void FreeKeys();

  SshTarget target_;
  bool valid_ = false;
  SshFiles files_;

  TcpConnector connector_;
  ssh_session_struct* session_ = nullptr;
  ssh_channel_struct* channel_ = nullptr;
  Step step_ = Step::Idle;
  bool open_ = false;
  bool connected_ = false;
  std::string failure_;
  std::string dropReason_;
  bool hungUpHere_ = false;
  std::vector<std::string> notes_;

  std::optional<LineQuestion> question_;
  std::optional<std::string> answer_;  // wiped once used

  int methods_ = 0;   // what the server lets us log in with
  bool agentTried_ = false;
  bool keysTried_ = false;
  bool passwordTried_ = false;
  bool kbdintTried_ = false;
  std::vector<std::string> identities_;
  std::size_t identity_ = 0;
  ssh_key_struct* publicKey_ = nullptr;
  ssh_key_struct* privateKey_ = nullptr;
  bool keyOffered_ = false;  // the server said whether it takes publicKey_
  int tries_ = 0;
  std::string secret_;  // the password on its way; wiped once used
  std::vector<std::string> kbdAnswers_;
  int kbdPrompt_ = 0;
  int kbdPrompts_ = 0;
};

}  // namespace corvane
