#include "sim/telnet_server.h"

#include <arpa/inet.h>
#include <libtelnet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

constexpr std::string_view kPilotNames[] = {"Kaela Voss", "Brannoc Teal", "Sefa Ilunga", "Orrin Vale",
                                            "Mirelle Costa", "Jax Okafor"};

// A client that stops reading is dropped rather than buffered for ever.
constexpr std::size_t kMaxPending = 4 << 20;

}  // namespace

struct TelnetServer::Connection {
  int fd = -1;
  telnet_t* telnet = nullptr;
  GameSession session;
  std::string pending;  // bytes waiting for the socket
  bool closing = false;  // drop once `pending` is sent

  Connection(int socket, Universe& universe, ShipOptions ship) : fd(socket), session(universe, std::move(ship)) {
    telnet = telnet_init(kOptions, &Connection::OnEvent, 0, this);
  }
  ~Connection() {
    if (telnet != nullptr) telnet_free(telnet);
    if (fd >= 0) ::close(fd);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Write(std::string_view bytes) {
    if (telnet != nullptr && !bytes.empty()) telnet_send(telnet, bytes.data(), bytes.size());
  }

  static void OnEvent(telnet_t*, telnet_event_t* ev, void* user) {
    auto* self = static_cast<Connection*>(user);
    switch (ev->type) {
      case TELNET_EV_DATA:
        if (!self->session.Finished()) {
          self->Write(self->session.Feed(std::string_view(ev->data.buffer, ev->data.size)));
          if (self->session.Finished()) self->closing = true;
        }
        break;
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

TelnetServer::TelnetServer(Universe& universe, ShipOptions ship) : universe_(universe), ship_(std::move(ship)) {}

TelnetServer::~TelnetServer() {
  connections_.clear();
  if (listenFd_ >= 0) ::close(listenFd_);
}

std::string TelnetServer::Listen(int port) {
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
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = fd;
  port_ = ntohs(address.sin_port);
  return {};
}

bool TelnetServer::Poll(int timeoutMs, const sigset_t* waitMask) {
  std::vector<pollfd> fds;
  fds.push_back({listenFd_, POLLIN, 0});
  for (const auto& c : connections_) {
    fds.push_back({c->fd, static_cast<short>(c->closing ? 0 : POLLIN) , 0});
    if (!c->pending.empty()) fds.back().events |= POLLOUT;
  }
  timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  int ready = ::ppoll(fds.data(), fds.size(), timeoutMs < 0 ? nullptr : &timeout, waitMask);
  if (ready < 0) return errno == EINTR;

  // Serve the connections that were polled (accepting may add more).
  const std::size_t polled = connections_.size();
  for (std::size_t i = 0; i < polled; ++i) {
    Connection& c = *connections_[i];
    const short revents = fds[i + 1].revents;
    if (revents & (POLLIN | POLLHUP | POLLERR)) Receive(c);
    if (!c.pending.empty() && (revents & POLLOUT)) Send(c);
  }
  if (fds[0].revents & POLLIN) Accept();

  std::erase_if(connections_, [](const std::unique_ptr<Connection>& c) {
    return c->fd < 0 || (c->closing && c->pending.empty()) || c->pending.size() > kMaxPending;
  });
  return true;
}

void TelnetServer::Accept() {
  for (;;) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // EAGAIN: no more waiting; other errors: try at the next poll
    ShipOptions ship = ship_;
    const std::size_t n = static_cast<std::size_t>(joined_++);
    ship.name = std::string(kPilotNames[n % std::size(kPilotNames)]);
    if (n >= std::size(kPilotNames)) ship.name += " " + std::to_string(n / std::size(kPilotNames) + 1);
    auto c = std::make_unique<Connection>(fd, universe_, std::move(ship));
    if (c->telnet == nullptr) continue;
    telnet_negotiate(c->telnet, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(c->telnet, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(c->telnet, TELNET_DO, TELNET_TELOPT_SGA);
    telnet_negotiate(c->telnet, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(c->telnet, TELNET_DO, TELNET_TELOPT_BINARY);
    c->Write(c->session.Start());
    Send(*c);
    connections_.push_back(std::move(c));
  }
}

void TelnetServer::Receive(Connection& c) {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      telnet_recv(c.telnet, buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && errno == EINTR) continue;
    // Closed by the client, or broken: nothing more will be sent either.
    c.closing = true;
    c.pending.clear();
    break;
  }
  if (!c.pending.empty()) Send(c);
}

void TelnetServer::Send(Connection& c) {
  while (!c.pending.empty()) {
    ssize_t n = ::send(c.fd, c.pending.data(), c.pending.size(), MSG_NOSIGNAL);
    if (n > 0) {
      c.pending.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    c.closing = true;  // the peer is gone
    c.pending.clear();
    return;
  }
}

}  // namespace twsim
