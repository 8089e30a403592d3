/*
 * Connects through the TcpConnector, then speaks telnet over the non-blocking socket with
 * libtelnet. Received bytes pass the gate and then libtelnet, whose events land in HandleEvent:
 * decoded data goes into incoming_, and the wire bytes libtelnet produces go into outgoing_. Read
 * drains incoming_ before pulling more from the socket, Write encodes through SendData, and
 * FlushOutgoing pushes outgoing_ to the socket. A socket_ of -1 means the connection is gone.
 * HangUp closes it and keeps the first reason, while open_ stays true so that LossReason and
 * Dropped can still report the loss.
 */
#include "platform/telnet_line.h"

#include <libtelnet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace corvane {
namespace {

// Per option, libtelnet's answer for our side and then for the server's. We will BINARY, TTYPE,
// NAWS and SGA but won't ECHO; the server may do BINARY, SGA and ECHO. Options not listed are
// refused, and the -1 entry ends the table.
const telnet_telopt_t kTelopts[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

constexpr const char* kTerminalType = "ANSI";
// NAWS payload: width then height as big-endian 16-bit values, so 80 columns by 24 rows.
constexpr unsigned char kWindowSize[4] = {0, 80, 0, 24};

// kOutgoingLimit is enough for any burst the program sends, small enough
// that a stalled server makes the send ring fill and the sender wait, as a
// slow modem did.
static_assert(kReadHoldLimit >= kOutgoingLimit);

// HangUp keeps this as the reason both when Decode sees an unagreed COMPRESS2 and when libtelnet
// reports compression starting.
constexpr const char* kUnaskedCompression =
    "the server compressed its output without being asked (protocol error)";

std::int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Refuses space, control bytes, DEL, brackets and '/'; bytes of 0x80 and above pass.
bool IsPlainHostChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u > ' ' && u != 0x7F && c != '[' && c != ']' && c != '/';
}

}  // namespace

bool ParseTelnetTarget(std::string_view target, std::string& host, int& port) {
  std::string_view hostPart;
  std::string_view portPart;
  bool hasPort = false;
  // "[::1]:2323" gives host "::1" and port 2323; "[::1]x" and "[::1" are refused, and "[]" fails
  // below on the empty host.
  if (!target.empty() && target.front() == '[') {
    std::size_t close = target.find(']');
    if (close == std::string_view::npos) return false;
    hostPart = target.substr(1, close - 1);
    std::string_view rest = target.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      portPart = rest.substr(1);
      hasPort = true;
    }
  } else {
    // Only a single colon splits off a port: "bbs:2323" gives port 2323, while "::1" or "a:1:2"
    // stays whole as the host with port 23.
    std::size_t colon = target.find(':');
    if (colon != std::string_view::npos &&
        target.find(':', colon + 1) == std::string_view::npos) {
      hostPart = target.substr(0, colon);
      portPart = target.substr(colon + 1);
      hasPort = true;
    } else {
      hostPart = target;  // no colon, or a bare IPv6 address
    }
  }
  if (hostPart.empty() || !std::all_of(hostPart.begin(), hostPart.end(), IsPlainHostChar))
    return false;
  int value = kTelnetDefaultPort;
  if (hasPort) {
    // Five digits cannot overflow the int; "0" and "65536" fail the range check.
    if (portPart.empty() || portPart.size() > 5) return false;
    value = 0;
    for (char c : portPart) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
  }
  host.assign(hostPart);
  port = value;
  return true;
}

TelnetLine::TelnetLine(std::string_view target) {
  valid_ = ParseTelnetTarget(target, host_, port_);
  // Kept as given so Describe still shows it; StartOpen then refuses with a message.
  if (!valid_) host_.assign(target);
}

TelnetLine::~TelnetLine() {
  Close();
  if (telnet_ != nullptr) telnet_free(telnet_);
}

std::string TelnetLine::Open() {
  std::string why = StartOpen();
  const std::int64_t deadline = MonotonicMs() + kTelnetConnectTimeoutMs;
  while (why.empty() && Opening()) {
    const std::int64_t left = deadline - MonotonicMs();
    if (left <= 0) {
      connector_.Abandon();
      return std::strerror(ETIMEDOUT);
    }
    // Each poll waits at most 100 ms so the deadline is checked often; with no descriptor to
    // watch, poll is given none and only sleeps.
    const WaitSource source = OpenWaitSource();
    pollfd p{source.fd, static_cast<short>(source.forWrite ? POLLOUT : POLLIN), 0};
    ::poll(&p, source.fd >= 0 ? 1 : 0, static_cast<int>(std::min<std::int64_t>(left, 100)));
    why = ContinueOpen();
  }
  return why;
}

std::string TelnetLine::StartOpen() {
  if (open_) return {};
  if (!valid_) return "not a telnet address (HOST or HOST:PORT, port 1 to 65535)";
  connector_.Start(host_, port_);
  return ContinueOpen();
}

bool TelnetLine::Opening() const { return connector_.state() == TcpConnector::State::Working; }

// An empty result means either still working or now open; Opening and IsOpen tell the two apart.
std::string TelnetLine::ContinueOpen() {
  switch (connector_.Continue()) {
    case TcpConnector::State::Connected:
      return OpenOn(connector_.TakeSocket());
    case TcpConnector::State::Failed:
      return connector_.Error();
    default:
      return {};
  }
}

std::string TelnetLine::OpenOn(int fd) {
  // Already open: the extra socket is closed and the current connection kept.
  if (open_) {
    ::close(fd);
    return {};
  }
  // Each connection gets a fresh libtelnet state, and every per-connection field is reset before
  // the socket is stored.
  if (telnet_ != nullptr) telnet_free(telnet_);
  telnet_ = telnet_init(kTelopts, &TelnetLine::OnEvent, 0, this);
  if (telnet_ == nullptr) {
    ::close(fd);
    return std::strerror(ENOMEM);
  }
  // Each answer goes out as it is written, whoever connected the socket.
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  incoming_.clear();
  incomingPos_ = 0;
  outgoing_.clear();
  outgoingPos_ = 0;
  gate_.Reset();
  weDo_.reset();
  theyDo_.reset();
  remoteBinary_ = localBinary_ = lastWasCr_ = false;
  echoKnown_ = serverEchoes_ = hungUpHere_ = false;
  dropReason_.clear();
  // Stored before negotiating, because TELNET_EV_SEND only queues bytes while socket_ is
  // non-negative.
  socket_.store(fd);
  open_ = true;

  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_TTYPE);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_NAWS);
  // Asked, so the answer settles who echoes what the player types.
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_ECHO);
  FlushOutgoing();
  return {};
}

void TelnetLine::Close() {
  connector_.Abandon();
  open_ = false;
  // The exchange leaves exactly one caller holding the descriptor to close.
  int fd = socket_.exchange(-1);
  if (fd >= 0) ::close(fd);
}

std::size_t TelnetLine::Read(std::span<std::uint8_t> into) {
  // Data decoded earlier, even before a hang-up, is handed out first.
  std::size_t n = TakePending(into);
  if (socket_.load() < 0) return n;
  // Answers queued by earlier reads leave before more is read.
  FlushOutgoing();
  std::array<std::uint8_t, kTelnetReadChunk> chunk;
  bool received = false;
  while (n < into.size()) {
    int fd = socket_.load();
    if (fd < 0) break;
    // A server that asks and asks but takes no answers is read no further
    // until it does.
    if (QueuedForSend() >= kReadHoldLimit) break;
    ssize_t got = ::recv(fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (got > 0) {
      received = true;
      Decode(std::span(chunk).first(static_cast<std::size_t>(got)));
      // What does not fit stays in incoming_ for the next Read.
      n += TakePending(into.subspan(n));
      continue;
    }
    if (got == 0) {
      // An orderly close stores no reason, so LossReason says the host hung up.
      HangUp(0);
      break;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    HangUp(errno);
    break;
  }
  // What came is acknowledged at once. A server that writes a block in
  // pieces holds the rest back under Nagle's algorithm until the first
  // piece is acknowledged, and Linux drops out of quick acknowledgement
  // after a while: each block would then wait out a delayed ACK (40 ms).
  if (received) {
    if (int fd = socket_.load(); fd >= 0) {
      int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }
  }
  FlushOutgoing();  // answers to what was just negotiated
  return n;
}

std::size_t TelnetLine::Write(std::span<const std::uint8_t> bytes) {
  if (!open_) return 0;
  // Nobody at the other end: everything is taken and lost, as by a modem
  // without carrier, so no sender waits for room that never comes.
  if (socket_.load() < 0) return bytes.size();
  FlushOutgoing();
  // With 15000 bytes queued, a 4000-byte write takes only 1384. The limit counts wire bytes, but
  // take counts input bytes, so CR NUL and IAC doubling can carry the queue a little past it.
  std::size_t queued = outgoing_.size() - outgoingPos_;
  if (queued >= kOutgoingLimit) return 0;
  std::size_t take = std::min(bytes.size(), kOutgoingLimit - queued);
  SendData(bytes.first(take));
  FlushOutgoing();
  return take;
}

void TelnetLine::SetDtr(bool on) {
  // Raising DTR does nothing. Dropping it sends what is queued first and marks the hang-up as
  // ours, so Dropped stays false.
  if (on || socket_.load() < 0) return;
  FlushOutgoing();
  hungUpHere_ = true;
  HangUp(0);
}

void TelnetLine::Drop(std::string reason) {
  // After a hang-up this does nothing, so the first reason stands.
  if (socket_.load() < 0) return;
  HangUp(std::move(reason));
}

std::string TelnetLine::LossReason() const {
  if (!open_ || socket_.load() >= 0) return {};
  if (hungUpHere_) return "hung up by Corvane";
  if (!dropReason_.empty()) return dropReason_;
  return "the host hung up";
}

std::optional<bool> TelnetLine::PeerEchoes() const {
  // Unknown until the server answers about ECHO or sends data first.
  if (!open_ || !echoKnown_) return std::nullopt;
  return serverEchoes_;
}

bool TelnetLine::WantsWritable() const {
  return socket_.load() >= 0 && outgoingPos_ < outgoing_.size();
}

// The same hold that stops Read, so a caller does not poll for input that Read would not take.
bool TelnetLine::WantsReadable() const { return QueuedForSend() < kReadHoldLimit; }

std::string TelnetLine::Describe() const {
  std::string port = std::to_string(port_);
  // A colon can only be in an IPv6 host, so "::1" with port 23 becomes "[::1]:23".
  if (host_.find(':') != std::string::npos) return "[" + host_ + "]:" + port;
  return host_ + ":" + port;
}

void TelnetLine::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  static_cast<TelnetLine*>(self)->HandleEvent(*event);
}

void TelnetLine::HandleEvent(const telnet_event_t& event) {
  switch (event.type) {
    case TELNET_EV_DATA:
      TakeData(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_SEND:
      // Queued only; FlushOutgoing sends it. After a hang-up libtelnet's output is thrown away.
      if (socket_.load() >= 0)
        outgoing_.insert(outgoing_.end(), event.data.buffer, event.data.buffer + event.data.size);
      break;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT: {
      const bool will = event.type == TELNET_EV_WILL;
      // Recorded for Agreed, which decides whether a subnegotiation payload reaches libtelnet.
      theyDo_[event.neg.telopt] = will;
      if (event.neg.telopt == TELNET_TELOPT_BINARY) remoteBinary_ = will;
      if (event.neg.telopt == TELNET_TELOPT_ECHO) {
        serverEchoes_ = will;
        echoKnown_ = true;
      }
      break;
    }
    case TELNET_EV_DO:
      weDo_[event.neg.telopt] = true;
      if (event.neg.telopt == TELNET_TELOPT_BINARY) localBinary_ = true;
      // The window size goes out as soon as the server asks for it.
      if (event.neg.telopt == TELNET_TELOPT_NAWS)
        telnet_subnegotiation(telnet_, TELNET_TELOPT_NAWS,
                              reinterpret_cast<const char*>(kWindowSize), sizeof kWindowSize);
      break;
    case TELNET_EV_DONT:
      weDo_[event.neg.telopt] = false;
      if (event.neg.telopt == TELNET_TELOPT_BINARY) localBinary_ = false;
      break;
    case TELNET_EV_TTYPE:
      if (event.ttype.cmd == TELNET_TTYPE_SEND) telnet_ttype_is(telnet_, kTerminalType);
      break;
    case TELNET_EV_COMPRESS:
      // libtelnet starts inflating on the server's word alone.
      if (event.compress.state != 0) HangUp(kUnaskedCompression);
      break;
    case TELNET_EV_ERROR:
      HangUp(std::string("telnet protocol error: ") + event.error.msg);
      break;
    default:
      break;
  }
}

void TelnetLine::Decode(std::span<std::uint8_t> bytes) {
  // The gate stops before each subnegotiation's option byte. Sending the bytes before it to
  // libtelnet first means an agreement made earlier in the same read is already recorded when the
  // option is judged.
  while (!bytes.empty() && socket_.load() >= 0) {
    const std::size_t plain = gate_.Pass(bytes);
    if (plain > 0) telnet_recv(telnet_, reinterpret_cast<const char*>(bytes.data()), plain);
    bytes = bytes.subspan(plain);
    if (bytes.empty() || socket_.load() < 0) return;
    // The option byte of a subnegotiation, with the events of what came
    // before it (an agreement in the same read) already seen.
    const std::uint8_t option = bytes.front();
    if (option == TELNET_TELOPT_COMPRESS2 && !Agreed(option)) {
      HangUp(kUnaskedCompression);
      return;
    }
    // The chunk is writable, so the option byte is replaced in place. An agreed option such as
    // TTYPE passes; any other becomes kInertTelnetOption. The gate is told which byte libtelnet
    // got so its payload count keeps pace.
    bytes.front() = Agreed(option) ? option : kInertTelnetOption;
    gate_.TakeOption(bytes.front());
    telnet_recv(telnet_, reinterpret_cast<const char*>(bytes.data()), 1);
    bytes = bytes.subspan(1);
  }
}

void TelnetLine::TakeData(const char* bytes, std::size_t size) {
  // What follows a hang-up in the same read is not the game's.
  if (socket_.load() < 0) return;
  // A server that speaks before offering to echo does not echo.
  if (size > 0) echoKnown_ = true;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < size; ++i) {
    std::uint8_t b = data[i];
    // NVT text ends a bare carriage return with a NUL that is no data.
    if (!remoteBinary_ && lastWasCr_ && b == 0) {
      lastWasCr_ = false;
      continue;
    }
    lastWasCr_ = b == '\r';
    incoming_.push_back(b);
  }
}

std::size_t TelnetLine::TakePending(std::span<std::uint8_t> into) {
  std::size_t available = incoming_.size() - incomingPos_;
  std::size_t n = std::min(available, into.size());
  std::copy_n(incoming_.begin() + static_cast<std::ptrdiff_t>(incomingPos_), n, into.begin());
  incomingPos_ += n;
  // The consumed prefix is only dropped once everything has been read.
  if (incomingPos_ == incoming_.size()) {
    incoming_.clear();
    incomingPos_ = 0;
  }
  return n;
}

void TelnetLine::SendData(std::span<const std::uint8_t> bytes) {
  if (localBinary_) {
    telnet_send(telnet_, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return;
  }
  // NVT text: a carriage return not followed by a line feed is CR NUL.
  static constexpr char kNul = '\0';
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // "a\rb" goes out as "a\r", NUL, "b"; "\r\n" is unchanged. A CR ending the span also gets its
    // NUL, since the next byte is not known.
    if (bytes[i] != '\r' || (i + 1 < bytes.size() && bytes[i + 1] == '\n')) continue;
    telnet_send(telnet_, reinterpret_cast<const char*>(bytes.data() + start), i + 1 - start);
    telnet_send(telnet_, &kNul, 1);
    start = i + 1;
  }
  if (start < bytes.size())
    telnet_send(telnet_, reinterpret_cast<const char*>(bytes.data() + start),
                bytes.size() - start);
}

void TelnetLine::FlushOutgoing() {
  int fd = socket_.load();
  if (fd < 0) {
    outgoing_.clear();
    outgoingPos_ = 0;
    return;
  }
  while (outgoingPos_ < outgoing_.size()) {
    ssize_t sent = ::send(fd, outgoing_.data() + outgoingPos_, outgoing_.size() - outgoingPos_,
                          MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      outgoingPos_ += static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // A send that takes nothing without an error is treated as a broken pipe.
    HangUp(sent < 0 ? errno : EPIPE);
    return;
  }
  if (outgoingPos_ == outgoing_.size()) {
    outgoing_.clear();
    outgoingPos_ = 0;
  } else if (outgoingPos_ >= kOutgoingLimit) {
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(outgoingPos_));
    outgoingPos_ = 0;
  }
}

void TelnetLine::HangUp(int error) { HangUp(error != 0 ? std::string(std::strerror(error)) : ""); }

void TelnetLine::HangUp(std::string reason) {
  int fd = socket_.exchange(-1);
  if (fd >= 0) ::close(fd);
  // Only the first non-empty reason is kept; incoming_ is left for Read to hand out.
  if (!reason.empty() && dropReason_.empty()) dropReason_ = std::move(reason);
  outgoing_.clear();
  outgoingPos_ = 0;
}

}  // namespace corvane
