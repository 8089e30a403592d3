/*
 * Serves each telnet client its own GameSession from a single poll loop. A Connection ties
 * together a socket, a libtelnet state and a session. Received bytes go through telnet_recv, and
 * the data event feeds them to the session as keys. The session's output pieces are queued with
 * due times and handed to telnet_send when due. The resulting send events fill a pending buffer
 * that Send drains to the socket. Poll waits until the earliest due piece or idle deadline, serves
 * ready sockets, accepts new clients, and removes finished ones after saving their records.
 */
#include "sim/telnet_server.h"

#include <arpa/inet.h>
#include <libtelnet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <string_view>

namespace twsim {

namespace {

// We echo and send characters at once; both ends may go binary.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// Handed out in turn by Accept; once the list is used up the names repeat with a number after
// them.
constexpr std::string_view kPilotNames[] = {"Kaela Voss", "Brannoc Teal", "Sefa Ilunga", "Orrin Vale",
                                            "Mirelle Costa", "Jax Okafor"};

// A client that stops reading is dropped rather than buffered for ever.
constexpr std::size_t kMaxPending = 4 << 20;

using Clock = std::chrono::steady_clock;

}  // namespace

// Its address is given to libtelnet as the callback's user data, so each one lives on the heap
// behind a unique_ptr and cannot be copied or moved.
struct TelnetServer::Connection {
  struct Scheduled {
    Clock::time_point due;
    std::string text;
  };

  int fd = -1;
  int number = 0;
  telnet_t* telnet = nullptr;
  GameSession session;
  std::deque<Scheduled> scheduled;  // the game's output, each piece when it is due
  std::string pending;  // bytes waiting for the socket
  bool closing = false;  // drop once everything is sent
  // Set before the write is tried, so a record is attempted at most once, even when writing fails.
  bool recordSaved = false;
  // Starts at construction, so the idle clock runs from the moment the client connects.
  Clock::time_point lastKey = Clock::now();
  bool warnedIdle = false;

  Connection(int socket, int n, Universe& universe, ShipOptions ship, LiveOptions live, GameForm form)
      : fd(socket), number(n), session(universe, std::move(ship), live, form) {
    // If telnet_init fails the pointer stays null, and Accept drops the connection.
    telnet = telnet_init(kOptions, &Connection::OnEvent, 0, this);
  }
  ~Connection() {
    if (telnet != nullptr) telnet_free(telnet);
    if (fd >= 0) ::close(fd);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Pieces keep their order: a piece is due its delay after the one
  // before it, or after now when nothing is waiting.
  void Schedule(std::vector<OutputPiece> pieces) {
    const Clock::time_point now = Clock::now();
    // With the last waiting piece due in 200 ms, pieces with delays 0 and 500 become due at 200
    // and 700 ms from now.
    Clock::time_point at = scheduled.empty() ? now : std::max(now, scheduled.back().due);
    for (OutputPiece& p : pieces) {
      at += std::chrono::milliseconds(p.delayMs);
      scheduled.push_back({at, std::move(p.text)});
    }
    // Pieces that are already due, such as zero-delay pieces with nothing queued before them, go
    // to telnet at once.
    Release(now);
  }

  // Hands the pieces that are due to telnet (and so to `pending`).
  void Release(Clock::time_point now) {
    while (!scheduled.empty() && scheduled.front().due <= now) {
      const std::string& text = scheduled.front().text;
      if (telnet != nullptr && !text.empty()) telnet_send(telnet, text.data(), text.size());
      scheduled.pop_front();
    }
  }

  bool Idle() const { return scheduled.empty() && pending.empty(); }

  static void OnEvent(telnet_t*, telnet_event_t* ev, void* user) {
    auto* self = static_cast<Connection*>(user);
    switch (ev->type) {
      case TELNET_EV_DATA:
        self->lastKey = Clock::now();
        self->warnedIdle = false;
        // Input after the session finishes is ignored. Finishing marks the connection to close
        // once its output has gone out.
        if (!self->session.Finished()) {
          self->Schedule(self->session.FeedInPieces(std::string_view(ev->data.buffer, ev->data.size)));
          if (self->session.Finished()) self->closing = true;
        }
        break;
      // Both game text and option negotiation arrive here already encoded, for Send to write.
      case TELNET_EV_SEND:
        self->pending.append(ev->data.buffer, ev->data.size);
        break;
      case TELNET_EV_ERROR:
        self->closing = true;
        break;
      default:
        break;
    }
  }
};

TelnetServer::TelnetServer(Universe& universe, ShipOptions ship, LiveOptions live, GameForm form)
    : universe_(universe), ship_(std::move(ship)), live_(live), form_(form) {}

TelnetServer::~TelnetServer() {
  // Records are written while the sessions still exist, before the connections are destroyed.
  SaveOpenRecords();
  connections_.clear();
  if (listenFd_ >= 0) ::close(listenFd_);
}

std::string TelnetServer::Listen(int port) {
  // Port 0 is allowed; the port actually bound is read back with getsockname into port_.
  if (port < 0 || port > 65535) return "port must be 0 to 65535";
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::string("socket: ") + std::strerror(errno);
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
    std::string error = std::string("cannot listen on 127.0.0.1:") + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return error;
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  // A second successful Listen replaces the old socket; after a failure the old one stays in use.
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = fd;
  port_ = ntohs(address.sin_port);
  return {};
}

bool TelnetServer::Poll(int timeoutMs, const sigset_t* waitMask) {
  std::vector<pollfd> fds;
  // Slot 0 is the listening socket, and connection i uses slot i+1.
  fds.push_back({listenFd_, POLLIN, 0});
  // The wait ends in time for the next piece of output that falls due.
  const Clock::time_point now = Clock::now();
  long waitMs = timeoutMs;
  for (const auto& c : connections_) {
    // A closing connection asks for no input but still asks for POLLOUT while bytes are pending.
    fds.push_back({c->fd, static_cast<short>(c->closing ? 0 : POLLIN) , 0});
    if (!c->pending.empty()) fds.back().events |= POLLOUT;
    auto waitUntil = [&](Clock::time_point at) {
      // Rounded up so the wait never ends just before the piece is due; a deadline already past
      // gives 0.
      const auto due = std::chrono::ceil<std::chrono::milliseconds>(at - now).count();
      const long dueMs = std::max<long>(0, static_cast<long>(due));
      // A negative waitMs means no limit, so the first deadline replaces it and later ones can
      // only shorten it.
      waitMs = waitMs < 0 ? dueMs : std::min(waitMs, dueMs);
    };
    if (!c->scheduled.empty()) waitUntil(c->scheduled.front().due);
    if (inactivitySeconds_ > 0 && !c->warnedIdle && !c->closing) {
      waitUntil(c->lastKey + std::chrono::seconds(inactivitySeconds_));
    }
  }
  timespec timeout{waitMs / 1000, (waitMs % 1000) * 1000000L};
  int ready = ::ppoll(fds.data(), fds.size(), waitMs < 0 ? nullptr : &timeout, waitMask);
  // An interrupted wait returns true with nothing served in that pass.
  if (ready < 0) return errno == EINTR;

  // Serve the connections that were polled (accepting may add more).
  const std::size_t polled = connections_.size();
  for (std::size_t i = 0; i < polled; ++i) {
    Connection& c = *connections_[i];
    const short revents = fds[i + 1].revents;
    if (revents & (POLLIN | POLLHUP | POLLERR)) Receive(c);
    WarnIdle(c);
    // Runs after Receive, so pieces that fell due during the wait go out in this same pass.
    c.Release(Clock::now());
    if (!c.pending.empty()) Send(c);
  }
  if (fds[0].revents & POLLIN) Accept();

  // A connection is removed when its socket is gone, when it is closing with nothing left to send,
  // or when more than 4 MiB are waiting. Its record is saved before it is removed.
  std::erase_if(connections_, [this](const std::unique_ptr<Connection>& c) {
    const bool done = c->fd < 0 || (c->closing && c->Idle()) || c->pending.size() > kMaxPending;
    if (done) {
      if (std::string error = SaveRecord(*c); !error.empty()) std::fprintf(stderr, "twsim_server: %s\n", error.c_str());
    }
    return done;
  });
  return true;
}

void TelnetServer::WarnIdle(Connection& c) {
  // Warns once per stretch of silence; the next key clears warnedIdle in OnEvent.
  if (inactivitySeconds_ <= 0 || c.warnedIdle || c.closing) return;
  if (Clock::now() - c.lastKey < std::chrono::seconds(inactivitySeconds_)) return;
  c.warnedIdle = true;
  // The session may return no warning, in which case only the flag is set.
  if (std::string warning = c.session.InactivityWarning(); !warning.empty()) {
    c.Schedule({OutputPiece{std::move(warning), 0}});
  }
}

std::string TelnetServer::SaveOpenRecords() {
  std::string errors;
  for (const auto& c : connections_) {
    if (std::string error = SaveRecord(*c); !error.empty()) errors += error + "\n";
  }
  return errors;
}

std::string TelnetServer::SaveRecord(Connection& c) const {
  // Nothing is written when no directory is set, and each connection's record is written at most
  // once.
  if (recordDirectory_.empty() || c.recordSaved) return {};
  c.recordSaved = true;
  const std::string path = recordDirectory_ + "/player-" + std::to_string(c.number) + ".txt";
  std::ofstream out(path);
  if (out) WriteRecord(out, c.session.record());
  out.close();
  // Failures to open and to write both show up in the stream's state after close.
  if (!out) return "cannot write the record " + path + ": " + std::strerror(errno);
  return {};
}

void TelnetServer::Accept() {
  for (;;) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // EAGAIN: no more waiting; other errors: try at the next poll
    ShipOptions ship = ship_;
    // joined_ counts every accepted socket, so numbers are never reused. With six names, the
    // seventh player gets the first name followed by " 2" and the number 7 for the record file.
    const std::size_t n = static_cast<std::size_t>(joined_++);
    ship.name = std::string(kPilotNames[n % std::size(kPilotNames)]);
    if (n >= std::size(kPilotNames)) ship.name += " " + std::to_string(n / std::size(kPilotNames) + 1);
    auto c = std::make_unique<Connection>(fd, static_cast<int>(n) + 1, universe_, std::move(ship), live_, form_);
    // The unique_ptr is destroyed here, which also closes the accepted socket.
    if (c->telnet == nullptr) continue;
    // Offers echo, go-ahead suppression and binary mode, and asks the client for the last two,
    // matching kOptions.
    telnet_negotiate(c->telnet, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(c->telnet, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(c->telnet, TELNET_DO, TELNET_TELOPT_SGA);
    telnet_negotiate(c->telnet, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(c->telnet, TELNET_DO, TELNET_TELOPT_BINARY);
    c->Schedule(c->session.StartInPieces());
    // The greeting's first pieces go out straight away; the rest wait for their due times.
    Send(*c);
    connections_.push_back(std::move(c));
  }
}

void TelnetServer::Receive(Connection& c) {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    // Keeps reading until the non-blocking socket would block, since more than one buffer may be
    // waiting.
    if (n > 0) {
      telnet_recv(c.telnet, buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && errno == EINTR) continue;
    // Closed by the client, or broken: nothing more will be sent either.
    c.closing = true;
    c.pending.clear();
    c.scheduled.clear();
    break;
  }
  // Input can produce immediate output, so it is flushed without waiting for the next poll.
  if (!c.pending.empty()) Send(c);
}

void TelnetServer::Send(Connection& c) {
  while (!c.pending.empty()) {
    // MSG_NOSIGNAL stops a vanished peer from raising SIGPIPE, so the error path below handles it
    // instead.
    ssize_t n = ::send(c.fd, c.pending.data(), c.pending.size(), MSG_NOSIGNAL);
    if (n > 0) {
      c.pending.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A full socket buffer leaves the rest in pending until POLLOUT wakes the loop.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    c.closing = true;  // the peer is gone
    c.pending.clear();
    c.scheduled.clear();
    return;
  }
}

}  // namespace twsim
