/*
 * Drives an SSH connection as a step machine. StartOpen begins a nonblocking TCP connect, and each
 * ContinueOpen call runs Advance until a step must wait on the socket or on the player's Answer,
 * or has failed. The steps go from connecting through the handshake and the host key check, then
 * try the log-in methods in order (none, agent, key files, password, keyboard-interactive), then
 * request the channel, pty and shell. A pending question is held in question_ and its answer
 * arrives in answer_; answers, passwords and passphrases are wiped with explicit_bzero once used
 * or on failure. Once open, Read and Write move bytes over the channel, and HangUp drops the
 * session but keeps open_ so that LossReason can explain the loss.
 */
#include "platform/ssh_line.h"

#include <libssh/libssh.h>
#include <poll.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/ssh_host_keys.h"

namespace corvane {
namespace {

// The keys looked for in the ssh folder, in OpenSSH's order.
constexpr const char* kIdentityNames[] = {"id_ed25519", "id_ecdsa", "id_rsa"};
// The blocking Open gives up after this many milliseconds, counted from its start.
constexpr int kConnectTimeoutMs = 10'000;

// Uses the steady clock, so changes to the wall clock do not move Open's deadline.
std::int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Overwrites the bytes before clearing, since clear alone leaves the old contents in the string's
// buffer; explicit_bzero is a write the optimizer does not drop the way it may drop a plain
// memset.
void Wipe(std::string& secret) {
  if (!secret.empty()) ::explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

// True only for a regular file; a directory or a missing path counts as absent.
bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// libssh asks for a key's passphrase through this; the first try is made
// without one, so this only notes that the key needs it.
int NotePassphraseWanted(const char*, char*, std::size_t, int, int, void* userdata) {
  *static_cast<bool*>(userdata) = true;
  // Returning -1 refuses to give a passphrase, so the import fails with the flag left set for the
  // caller to read.
  return -1;
}

// The algorithms the key exchange could not agree on read better with
// why they were refused.
std::string ExplainKexFailure(std::string error) {
  // Other errors pass through unchanged; only libssh's algorithm-mismatch text gets the
  // explanation in front.
  if (error.find("no match for method") == std::string::npos) return error;
  return "the server offers only algorithms Corvane does not use (none, or weak ones): " + error;
}

}  // namespace

// Without HOME, or with a relative HOME, both paths stay empty: no identities are tried, and
// StartSession points the global known-hosts option at /dev/null.
SshFiles SshFilesFromEnvironment() {
  SshFiles files;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    files.sshDirectory = std::string(home) + "/.ssh";
    files.userKnownHosts = files.sshDirectory + "/known_hosts";
  }
  return files;
}

// An invalid address keeps its raw text in target_.host so Describe can still show it; StartOpen
// then refuses without touching the network.
SshLine::SshLine(std::string_view address, SshFiles files) : files_(std::move(files)) {
  std::optional<SshTarget> target = IsSshAddress(address) ? SshAddressTarget(address) : ParseSshTarget(address);
  valid_ = target.has_value();
  if (valid_) target_ = *target;
  else target_.host.assign(address);
}

SshLine::~SshLine() {
  Close();
}

std::string SshLine::Open() {
  std::string why = StartOpen();
  const std::int64_t deadline = MonotonicMs() + kConnectTimeoutMs;
  while (why.empty() && Opening()) {
    // Any question, even the host key prompt, is answered with give-up, which fails the open, so a
    // blocking open never waits on the player.
    if (question_) {
      Answer(std::nullopt);
      return failure_;
    }
    const std::int64_t left = deadline - MonotonicMs();
    // Once the deadline has passed, Close drops the pending connect or session.
    if (left <= 0) {
      Close();
      return "no answer";
    }
    // With no descriptor (fd < 0), poll gets zero entries and only sleeps; each wait is capped at
    // 100 ms or the time left, so the deadline is checked often.
    const WaitSource source = OpenWaitSource();
    pollfd p{source.fd, static_cast<short>(source.forWrite ? POLLOUT : POLLIN), 0};
    ::poll(&p, source.fd >= 0 ? 1 : 0, static_cast<int>(std::min<std::int64_t>(left, 100)));
    why = ContinueOpen();
  }
  return why;
}

// On a line that is already open this does nothing and reports success. Close resets any earlier
// attempt; the fields Close leaves alone (failure text, drop reason, notes, hung-up flag) are then
// cleared here.
std::string SshLine::StartOpen() {
  if (open_) return {};
  if (!valid_) return "not an SSH address (USER@HOST or USER@HOST:PORT, port 1 to 65535)";
  Close();
  failure_.clear();
  dropReason_.clear();
  notes_.clear();
  hungUpHere_ = false;
  step_ = Step::Connecting;
  connector_.Start(target_.host, target_.port);
  // The first ContinueOpen may already finish the connect or report that it failed.
  return ContinueOpen();
}

// Idle, Open and Failed are the resting steps; every other step means an open is in progress.
bool SshLine::Opening() const { return step_ != Step::Idle && step_ != Step::Open && step_ != Step::Failed; }

// Runs steps while each returns Next. Returns failure_ once a step fails, and an empty string when
// a step waits, stops or raises a question.
std::string SshLine::ContinueOpen() {
  // Nothing advances while a question is unanswered; Answer must come first.
  if (question_) return {};
  for (;;) {
    const Move move = Advance();
    if (step_ == Step::Failed) return failure_;
    if (move != Move::Next || question_) return {};
  }
}

// While connecting, the connector's socket is watched; after that it is libssh's socket, watched
// for writing while libssh holds unsent data. An empty source is returned while a question is
// pending.
WaitSource SshLine::OpenWaitSource() const {
  if (step_ == Step::Connecting) return connector_.Source();
  if (session_ == nullptr || question_) return {};
  const int fd = ssh_get_fd(session_);
  return WaitSource{fd, (ssh_get_poll_flags(session_) & SSH_WRITE_PENDING) != 0};
}

void SshLine::Answer(std::optional<std::string> answer) {
  if (!question_) return;
  question_.reset();
  // A null answer means the player gave up, and the open fails at once. Otherwise the answer waits
  // in answer_ for the step that asked.
  if (!answer) {
    Fail("given up");
    return;
  }
  answer_ = std::move(answer);
}

// Notes come out oldest first, one per call; an empty string means none are left.
std::string SshLine::TakeNote() {
  if (notes_.empty()) return {};
  std::string note = std::move(notes_.front());
  notes_.erase(notes_.begin());
  return note;
}

// Only records the question; the calling step also sets step_ to the step that will take the
// answer.
void SshLine::Ask(std::string text, bool secret, bool yesNo) {
  question_ = LineQuestion{std::move(text), secret, yesNo};
}

// Falls back to a generic text when there is no session or libssh left the error empty.
std::string SshLine::LibError() const {
  const char* error = session_ != nullptr ? ssh_get_error(session_) : nullptr;
  return error != nullptr && error[0] != '\0' ? std::string(error) : "SSH error";
}

// Wipes every secret, frees any held keys and frees the session, so a failed open leaves only
// failure_ and the notes behind; always returns Stop.
SshLine::Move SshLine::Fail(std::string reason) {
  failure_ = std::move(reason);
  if (answer_) Wipe(*answer_);
  answer_.reset();
  Wipe(secret_);
  for (std::string& a : kbdAnswers_) Wipe(a);
  kbdAnswers_.clear();
  question_.reset();
  connector_.Abandon();
  FreeSession();
  FreeKeys();
  step_ = Step::Failed;
  return Move::Stop;
}

// Runs one step. Next means call again at once, Wait means wait for the socket or an answer, and
// Stop means the open has ended.
SshLine::Move SshLine::Advance() {
  switch (step_) {
    case Step::Connecting:
      switch (connector_.Continue()) {
        case TcpConnector::State::Connected:
          // Ownership of the connected socket passes to StartSession.
          return StartSession(connector_.TakeSocket());
        case TcpConnector::State::Failed:
          return Fail(connector_.Error());
        default:
          return Move::Wait;
      }
    case Step::Handshake: {
      const int rc = ssh_connect(session_);
      // SSH_AGAIN means the nonblocking key exchange needs more traffic, so ssh_connect is called
      // again on the next round.
      if (rc == SSH_AGAIN) return Move::Wait;
      if (rc != SSH_OK) return Fail(ExplainKexFailure(LibError()));
      // The host key is checked before any authentication is attempted.
      step_ = Step::HostKey;
      return Move::Next;
    }
    case Step::HostKey:
      return CheckHostKey();
    case Step::AskHostKey: {
      if (!answer_) return Move::Wait;
      // The answer is moved out and the optional cleared before it is judged, which leaves answer_
      // free for a later question.
      std::string answer = std::exchange(*answer_, {});
      answer_.reset();
      return AfterHostKey(answer);
    }
    case Step::AuthNone:
      // If the none attempt is denied, AfterAuth reads the list of methods the server allows.
      return AfterAuth(ssh_userauth_none(session_, nullptr), Step::AuthNone);
    case Step::Agent:
      return AfterAuth(ssh_userauth_agent(session_, nullptr), Step::Agent);
    case Step::Keys:
      return TryKeys();
    case Step::Passphrase:
    // Both steps go to SignWithKey: Passphrase waits for an answer, and KeySign signs with the key
    // already loaded.
    case Step::KeySign:
      return SignWithKey();
    case Step::AskPassword:
      if (!answer_) return Move::Wait;
      // The password moves into secret_ so it survives SSH_AUTH_AGAIN rounds; it is wiped as soon
      // as libssh returns anything else.
      secret_ = std::exchange(*answer_, {});
      answer_.reset();
      step_ = Step::Password;
      return Move::Next;
    case Step::Password: {
      const int rc = ssh_userauth_password(session_, nullptr, secret_.c_str());
      if (rc == SSH_AUTH_AGAIN) return Move::Wait;
      Wipe(secret_);
      return AfterAuth(rc, Step::Password);
    }
    case Step::Kbdint:
    // RunKbdint tells these two apart by step_.
    case Step::AskKbdint:
      return RunKbdint();
    case Step::Channel:
    // OpenChannel tells these three requests apart by step_.
    case Step::Pty:
    case Step::Shell:
      return OpenChannel();
    default:
      return Move::Stop;
  }
}

// If no session can be made, the socket is closed here, since libssh never took it.
SshLine::Move SshLine::StartSession(int fd) {
  session_ = ssh_new();
  if (session_ == nullptr) {
    ::close(fd);
    return Fail("libssh could not start a session");
  }
  // ssh_options_set takes pointers, so the port, the zero for PROCESS_CONFIG and the socket are
  // kept in locals.
  const int port = target_.port;
  const int no = 0;
  socket_t socket = fd;
  // Libssh's ssh_config reading could switch on algorithms or hosts the
  // player never meant for the game: nothing is read but what is set here.
  bool ok = ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &no) == 0 &&
            ssh_options_set(session_, SSH_OPTIONS_HOST, target_.host.c_str()) == 0 &&
            ssh_options_set(session_, SSH_OPTIONS_PORT, &port) == 0 &&
            ssh_options_set(session_, SSH_OPTIONS_USER, target_.user.c_str()) == 0 &&
            ssh_options_set(session_, SSH_OPTIONS_KNOWNHOSTS, files_.ownKnownHosts.c_str()) == 0 &&
            // The global file is only read: the player's own file stands there.
            ssh_options_set(session_, SSH_OPTIONS_GLOBAL_KNOWNHOSTS,
                            files_.userKnownHosts.empty() ? "/dev/null" : files_.userKnownHosts.c_str()) == 0;
  // SSH_DIR is set only when the home folder is known.
  if (ok && !files_.sshDirectory.empty())
    ok = ssh_options_set(session_, SSH_OPTIONS_SSH_DIR, files_.sshDirectory.c_str()) == 0;
  // From here libssh owns the socket.
  if (ssh_options_set(session_, SSH_OPTIONS_FD, &socket) != 0) {
    ::close(fd);
    // If the FD option is refused, the socket is closed here; once it is accepted it belongs to
    // the session, which Fail frees.
    ok = false;
  }
  if (!ok) return Fail("libssh refused an option: " + LibError());
  // In nonblocking mode, later libssh calls return SSH_AGAIN instead of waiting, and the step
  // machine relies on that.
  ssh_set_blocking(session_, 0);
  step_ = Step::Handshake;
  return Move::Next;
}

// Known goes straight to authentication. Unknown asks a yes/no question and waits in AskHostKey.
// Refused fails with the check's message.
SshLine::Move SshLine::CheckHostKey() {
  const HostKeyCheck check = CheckServerHostKey(session_, target_, files_);
  switch (check.verdict) {
    case HostKeyVerdict::Known:
      step_ = Step::AuthNone;
      return Move::Next;
    case HostKeyVerdict::Unknown:
      step_ = Step::AskHostKey;
      Ask("The host key of " + check.hostName + " is not known. " + check.keyType +
              " key fingerprint " + check.fingerprint + ". Trust it and remember it in " +
              files_.ownKnownHosts + "? (Y/N)",
          false, true);
      return Move::Wait;
    case HostKeyVerdict::Refused:
      return Fail(check.message);
  }
  return Move::Stop;
}

SshLine::Move SshLine::AfterHostKey(const std::string& answer) {
  // Only y or Y accepts; anything else, including an empty answer, fails the open.
  if (answer != "y" && answer != "Y") return Fail("the host key was not accepted; nothing was sent");
  // libssh writes the key to the file given as SSH_OPTIONS_KNOWNHOSTS, which here is
  // ownKnownHosts.
  if (ssh_session_update_known_hosts(session_) != SSH_OK)
    return Fail("cannot add the host key to " + files_.ownKnownHosts + ": " + LibError());
  notes_.push_back("Host key of " + target_.host + " added to " + files_.ownKnownHosts + ".");
  step_ = Step::AuthNone;
  return Move::Next;
}

// onDenied names the method just tried. Success frees any held keys and moves to the channel, and
// an error fails the open. A denial goes on to the next method, except after a password, which is
// asked for again.
SshLine::Move SshLine::AfterAuth(int rc, Step onDenied) {
  if (rc == SSH_AUTH_AGAIN) return Move::Wait;
  if (rc == SSH_AUTH_SUCCESS) {
    FreeKeys();
    step_ = Step::Channel;
    return Move::Next;
  }
  if (rc == SSH_AUTH_ERROR) return Fail(LibError());
  // The method list is read only after the none attempt, so methods_ stays 0 until then and
  // decides every later choice.
  if (onDenied == Step::AuthNone) methods_ = ssh_userauth_list(session_, nullptr);
  if (onDenied == Step::Password) {
    notes_.push_back("Permission denied.");
    // tries_ counts the denials. With kSshTries at 3, the password is asked for at most three
    // times: denials 1 and 2 ask again, and denial 3 moves on to the next method.
    if (++tries_ < kSshTries) {
      step_ = Step::AskPassword;
      Ask("Password for " + target_.user + "@" + target_.host + ":", true);
      return Move::Wait;
    }
  }
  return NextMethod();
}

// Each method is tried at most once per open, in a fixed order, each guarded by its own flag. A
// method the server does not list, or one with no agent socket or no home folder, is passed over.
// tries_ starts again at 0 for each method.
SshLine::Move SshLine::NextMethod() {
  tries_ = 0;
  if (!agentTried_) {
    agentTried_ = true;
    const char* agent = std::getenv("SSH_AUTH_SOCK");
    if ((methods_ & SSH_AUTH_METHOD_PUBLICKEY) && agent != nullptr && agent[0] != '\0') {
      step_ = Step::Agent;
      return Move::Next;
    }
  }
  if (!keysTried_) {
    keysTried_ = true;
    if ((methods_ & SSH_AUTH_METHOD_PUBLICKEY) && !files_.sshDirectory.empty()) {
      // Only existing private key files are queued, in kIdentityNames order; with an empty list,
      // TryKeys goes straight on to the next method.
      identities_.clear();
      for (const char* name : kIdentityNames) {
        std::string path = files_.sshDirectory + "/" + name;
        if (FileExists(path)) identities_.push_back(std::move(path));
      }
      identity_ = 0;
      step_ = Step::Keys;
      return Move::Next;
    }
  }
  if (!passwordTried_) {
    passwordTried_ = true;
    if (methods_ & SSH_AUTH_METHOD_PASSWORD) {
      step_ = Step::AskPassword;
      Ask("Password for " + target_.user + "@" + target_.host + ":", true);
      return Move::Wait;
    }
  }
  if (!kbdintTried_) {
    kbdintTried_ = true;
    if (methods_ & SSH_AUTH_METHOD_INTERACTIVE) {
      step_ = Step::Kbdint;
      return Move::Next;
    }
  }
  // Reached once every method's flag is set.
  return Fail("the server refused every way of logging in as " + target_.user +
              " (agent, keys in ~/.ssh, password, keyboard-interactive)");
}

// Offers each queued key's public half without signing. The first key the server accepts moves the
// open to KeySign. A key whose public half cannot be read, or that the server declines, is freed
// and skipped.
SshLine::Move SshLine::TryKeys() {
  while (identity_ < identities_.size()) {
    const std::string& path = identities_[identity_];
    if (publicKey_ == nullptr) {
      const std::string pub = path + ".pub";
      // The .pub file comes first because reading it needs no passphrase.
      if (!FileExists(pub) || ssh_pki_import_pubkey_file(pub.c_str(), &publicKey_) != SSH_OK) {
        publicKey_ = nullptr;
        // Without its .pub the key itself tells its public half, when it
        // opens without a passphrase.
        bool wanted = false;
        // Without a passphrase, an encrypted key that has no .pub fails here and is skipped
        // without the player being asked.
        if (ssh_pki_import_privkey_file(path.c_str(), nullptr, NotePassphraseWanted, &wanted,
                                        &privateKey_) != SSH_OK ||
            ssh_pki_export_privkey_to_pubkey(privateKey_, &publicKey_) != SSH_OK) {
          FreeKeys();
          ++identity_;
          continue;
        }
      }
    }
    const int rc = ssh_userauth_try_publickey(session_, nullptr, publicKey_);
    // On SSH_AUTH_AGAIN, publicKey_ is kept and the same key is offered again on the next round.
    if (rc == SSH_AUTH_AGAIN) return Move::Wait;
    if (rc == SSH_AUTH_ERROR) return Fail(LibError());
    if (rc != SSH_AUTH_SUCCESS) {
      FreeKeys();
      ++identity_;
      continue;
    }
    step_ = Step::KeySign;
    return Move::Next;
  }
  return NextMethod();
}

// Loads the private key if the offer step did not (the key had a .pub), asks for a passphrase when
// the key wants one, then signs. Example: two wrong passphrases raise tries_ to 2 and ask again; a
// third makes it 3, which is not below kSshTries, so the key is skipped and tries_ goes back to 0.
SshLine::Move SshLine::SignWithKey() {
  const std::string& path = identities_[identity_];
  if (privateKey_ == nullptr) {
    std::string passphrase;
    if (step_ == Step::Passphrase) {
      if (!answer_) return Move::Wait;
      passphrase = std::exchange(*answer_, {});
      answer_.reset();
      if (passphrase.empty()) {  // an empty answer skips the key
        FreeKeys();
        ++identity_;
        step_ = Step::Keys;
        return Move::Next;
      }
    }
    bool wanted = false;
    const int rc = ssh_pki_import_privkey_file(path.c_str(), passphrase.empty() ? nullptr : passphrase.c_str(),
                                               NotePassphraseWanted, &wanted, &privateKey_);
    Wipe(passphrase);
    // If the import fails without the callback firing, outside the passphrase step, the key cannot
    // be read and is skipped without asking.
    if (rc != SSH_OK) {
      privateKey_ = nullptr;
      const bool again = step_ != Step::Passphrase || ++tries_ < kSshTries;
      if ((wanted || step_ == Step::Passphrase) && again) {
        if (step_ == Step::Passphrase) notes_.push_back("Wrong passphrase.");
        step_ = Step::Passphrase;
        Ask("Passphrase for key " + path + " (Enter alone skips it):", true);
        return Move::Wait;
      }
      tries_ = 0;
      FreeKeys();
      ++identity_;
      step_ = Step::Keys;
      return Move::Next;
    }
    tries_ = 0;
    step_ = Step::KeySign;
  }
  // A key that is denied at signing is freed, and the next queued key is offered.
  const int rc = ssh_userauth_publickey(session_, nullptr, privateKey_);
  if (rc == SSH_AUTH_AGAIN) return Move::Wait;
  if (rc == SSH_AUTH_SUCCESS) return AfterAuth(rc, Step::Keys);
  if (rc == SSH_AUTH_ERROR) return Fail(LibError());
  FreeKeys();
  ++identity_;
  step_ = Step::Keys;
  return Move::Next;
}

// Keyboard-interactive works in rounds. Each SSH_AUTH_INFO reply brings prompts, which are asked
// one at a time in AskKbdint and collected in kbdAnswers_. The answers are then handed to libssh
// together before ssh_userauth_kbdint is called again.
SshLine::Move SshLine::RunKbdint() {
  if (step_ == Step::AskKbdint) {
    if (!answer_) return Move::Wait;
    kbdAnswers_.push_back(std::exchange(*answer_, {}));
    answer_.reset();
    // Example: with 2 prompts, the first answer makes kbdPrompt_ 1 and prompt 1 is asked; the
    // second answer makes it 2, and both answers are sent.
    if (++kbdPrompt_ < kbdPrompts_) {
      char echo = 0;
      const char* prompt = ssh_userauth_kbdint_getprompt(session_, static_cast<unsigned>(kbdPrompt_), &echo);
      // When the server asks for no echo, the prompt is marked secret.
      Ask(prompt != nullptr ? prompt : "Answer:", echo == 0);
      return Move::Wait;
    }
    for (std::size_t i = 0; i < kbdAnswers_.size(); ++i) {
      ssh_userauth_kbdint_setanswer(session_, static_cast<unsigned>(i), kbdAnswers_[i].c_str());
      Wipe(kbdAnswers_[i]);
    }
    kbdAnswers_.clear();
    step_ = Step::Kbdint;
  }
  const int rc = ssh_userauth_kbdint(session_, nullptr, nullptr);
  if (rc == SSH_AUTH_AGAIN) return Move::Wait;
  if (rc == SSH_AUTH_INFO) {
    kbdPrompts_ = ssh_userauth_kbdint_getnprompts(session_);
    kbdPrompt_ = 0;
    if (kbdPrompts_ <= 0) return Move::Next;  // an empty round: answered with nothing
    const char* instruction = ssh_userauth_kbdint_getinstruction(session_);
    if (instruction != nullptr && instruction[0] != '\0') notes_.emplace_back(instruction);
    char echo = 0;
    const char* prompt = ssh_userauth_kbdint_getprompt(session_, 0, &echo);
    step_ = Step::AskKbdint;
    Ask(prompt != nullptr ? prompt : "Answer:", echo == 0);
    return Move::Wait;
  }
  // A denial starts a fresh round until tries_ reaches kSshTries, and then the open moves to the
  // next method.
  if (rc == SSH_AUTH_DENIED && ++tries_ < kSshTries) {
    notes_.push_back("Permission denied.");
    return Move::Next;
  }
  if (rc == SSH_AUTH_DENIED) return NextMethod();
  // Success and errors go through AfterAuth, as for the other methods.
  return AfterAuth(rc, Step::Kbdint);
}

// The session, the pty and the shell are requested in that order, one per step, and each SSH_AGAIN
// repeats the same request on the next round. The channel object is created once and kept across
// retries.
SshLine::Move SshLine::OpenChannel() {
  int rc = SSH_OK;
  if (step_ == Step::Channel) {
    if (channel_ == nullptr) channel_ = ssh_channel_new(session_);
    if (channel_ == nullptr) return Fail(LibError());
    rc = ssh_channel_open_session(channel_);
    if (rc == SSH_OK) step_ = Step::Pty;
  } else if (step_ == Step::Pty) {
    rc = ssh_channel_request_pty_size(channel_, kSshTerminalType, kSshColumns, kSshRows);
    if (rc == SSH_OK) step_ = Step::Shell;
  } else {
    rc = ssh_channel_request_shell(channel_);
    if (rc == SSH_OK) {
      // Only a granted shell marks the line open and carrying; Stop ends ContinueOpen with no
      // failure.
      step_ = Step::Open;
      open_ = true;
      connected_ = true;
      return Move::Stop;
    }
  }
  if (rc == SSH_AGAIN) return Move::Wait;
  if (rc != SSH_OK) return Fail(LibError());
  return Move::Next;
}

// Resets the line for a fresh StartOpen; failure_, dropReason_ and the notes stay for the caller
// to read.
void SshLine::Close() {
  connector_.Abandon();
  question_.reset();
  if (answer_) Wipe(*answer_);
  answer_.reset();
  Wipe(secret_);
  FreeSession();
  FreeKeys();
  open_ = false;
  connected_ = false;
  step_ = Step::Idle;
  methods_ = 0;
  agentTried_ = keysTried_ = passwordTried_ = kbdintTried_ = false;
  identities_.clear();
  identity_ = 0;
  tries_ = 0;
}

void SshLine::FreeSession() {
  if (channel_ != nullptr) ssh_channel_free(channel_);
  channel_ = nullptr;
  if (session_ != nullptr) {
    // Only a live session is disconnected before it is freed.
    if (ssh_is_connected(session_)) ssh_disconnect(session_);
    ssh_free(session_);
  }
  session_ = nullptr;
}

void SshLine::FreeKeys() {
  if (publicKey_ != nullptr) ssh_key_free(publicKey_);
  if (privateKey_ != nullptr) ssh_key_free(privateKey_);
  publicKey_ = privateKey_ = nullptr;
}

// Reads channel data without blocking until the buffer is full or nothing is waiting. End of file,
// a closed channel or an error hangs up, and the bytes read so far are still returned.
std::size_t SshLine::Read(std::span<std::uint8_t> into) {
  if (!connected_) return 0;
  std::size_t n = 0;
  while (n < into.size() && connected_) {
    // The size is capped at INT_MAX because libssh returns the count as an int.
    const auto room = static_cast<std::uint32_t>(std::min<std::size_t>(into.size() - n, INT_MAX));
    int got = ssh_channel_read_nonblocking(channel_, into.data() + n, room, 0);
    // A pty sends all on one stream; anything on the other is the game's too.
    if (got == 0) got = ssh_channel_read_nonblocking(channel_, into.data() + n, room, 1);
    if (got > 0) {
      n += static_cast<std::size_t>(got);
      continue;
    }
    // Nothing is waiting but the channel is still open, so stop and let more arrive.
    if (got == 0 && !ssh_channel_is_eof(channel_) && !ssh_channel_is_closed(channel_)) break;
    // A libssh error or a lost connection keeps libssh's text as the drop reason; a clean end
    // gives no reason, so LossReason says the host closed.
    if (got == SSH_ERROR || !ssh_is_connected(session_)) HangUp(LibError());
    else HangUp({});
  }
  return n;
}

std::size_t SshLine::Write(std::span<const std::uint8_t> bytes) {
  if (!open_) return 0;
  // Nobody at the other end: taken and lost, as by a modem without carrier.
  if (!connected_) return bytes.size();
  // What libssh holds goes out first; until it has, nothing more is taken,
  // so the queue stays one chunk at most.
  if (ssh_get_poll_flags(session_) & SSH_WRITE_PENDING) {
    if (ssh_blocking_flush(session_, 0) == SSH_ERROR) {
      HangUp(LibError());
      return bytes.size();
    }
    if (ssh_get_poll_flags(session_) & SSH_WRITE_PENDING) return 0;
  }
  // The channel window caps how much the server will accept right now.
  std::size_t window = ssh_channel_window_size(channel_);
  if (window == 0) {
    // The server may have opened it again: take in what arrived (libssh
    // keeps any game text for the next Read), then look once more.
    if (ssh_channel_poll(channel_, 0) == SSH_ERROR) {
      HangUp(LibError());
      return bytes.size();
    }
    window = ssh_channel_window_size(channel_);
  }
  // Example: 40000 bytes with a window of 20000 sends 16384, the chunk limit.
  const std::size_t take = std::min({bytes.size(), window, kSshWriteChunk});
  // Zero means the window is still shut, which WriteHeldBack reports.
  if (take == 0) return 0;
  const int sent = ssh_channel_write(channel_, bytes.data(), static_cast<std::uint32_t>(take));
  // A failed write hangs up and reports every byte as taken.
  if (sent < 0) {
    HangUp(LibError());
    return bytes.size();
  }
  return static_cast<std::size_t>(sent);
}

// Raising DTR does nothing. Dropping it while connected hangs up, and hungUpHere_ makes LossReason
// name Corvane as the one who hung up.
void SshLine::SetDtr(bool on) {
  if (on || !connected_) return;
  hungUpHere_ = true;
  HangUp({});
}

int SshLine::ReadFd() const {
  if (!connected_ || session_ == nullptr) return -1;
  return ssh_get_fd(session_);
}

// Lets the caller's poll wait for writability while libssh holds unsent data.
bool SshLine::WantsWritable() const {
  return connected_ && (ssh_get_poll_flags(session_) & SSH_WRITE_PENDING) != 0;
}

// Held back means libssh's queue is empty but the server's window is shut.
bool SshLine::WriteHeldBack() const {
  return connected_ && (ssh_get_poll_flags(session_) & SSH_WRITE_PENDING) == 0 &&
         ssh_channel_window_size(channel_) == 0;
}

std::string SshLine::Describe() const {
  if (!valid_) return target_.host;
  return SshAddress(target_);
}

// Empty if the line never opened or is still connected. Otherwise a hang-up from here comes first,
// then libssh's error text, then the host's own close.
std::string SshLine::LossReason() const {
  if (!open_ || connected_) return {};
  if (hungUpHere_) return "hung up by Corvane";
  if (!dropReason_.empty()) return dropReason_;
  return "the host closed the connection";
}

std::optional<bool> SshLine::PeerEchoes() const {
  if (!open_) return std::nullopt;
  return true;
}

// Only the first reason is kept. open_ stays true, so Write keeps taking bytes and LossReason can
// report the loss.
void SshLine::HangUp(std::string reason) {
  if (!connected_) return;
  connected_ = false;
  if (!reason.empty() && dropReason_.empty()) dropReason_ = std::move(reason);
  FreeSession();
}

}  // namespace corvane
