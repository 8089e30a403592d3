/*
 * Runs a one-client telnet host for a single program on a thread that the constructor starts. The
 * thread waits about ten seconds for a client, opens BINARY, SGA and ECHO negotiation, starts the
 * program on a pty, and relays until either side ends, then collects the exit status. Client bytes
 * pass through telnet_recv, and OnEvent writes their data to the pty master; program bytes pass
 * through telnet_send, and OnEvent writes the encoded result to the socket. Every wait polls in 50
 * ms steps and rechecks stop_, which the destructor sets. Finish only joins and returns exit_.
 */
#include "interop/telnet_bridge.h"

#include <arpa/inet.h>
#include <libtelnet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "interop/child_program.h"

namespace corvane::testing {
namespace {

// For each option, the first mode is what the bridge itself does and the second what it lets the
// client do. The bridge echoes but refuses a client echo. The -1 row ends the table.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

// Writes everything, waiting for room; false when the far end is gone or
// the bridge stops. A socket whose client left gives an error, no signal.
bool WriteAll(int fd, bool socket, const char* data, std::size_t size, const std::atomic<bool>& stop) {
  while (size > 0 && !stop) {
    ssize_t n = socket ? ::send(fd, data, size, MSG_NOSIGNAL) : ::write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    // A zero return, EAGAIN or EINTR falls through to a poll of up to 50 ms for room, then the
    // write is retried.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, 50);
  }
  return size == 0;
}

}  // namespace

TelnetBridge::TelnetBridge(std::vector<std::string> argv, std::string dir, std::string logPath)
    : argv_(std::move(argv)), dir_(std::move(dir)), log_(std::move(logPath)) {
  // The address's port is left 0, so bind takes a free port, which getsockname then reads back.
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 1) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("telnet bridge: no listener");
  port_ = ntohs(address.sin_port);
  // The thread starts only after listener_ and port_ are set, because Run uses the listener at
  // once.
  thread_ = std::thread([this] { Run(); });
}

TelnetBridge::~TelnetBridge() {
  // stop_ is set before the join, so Run's loops end within one 50 ms poll. The listener is closed
  // only after the thread that polls it has gone.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

std::string TelnetBridge::Target() const { return "127.0.0.1:" + std::to_string(port_); }

int TelnetBridge::Finish() {
  // Unlike the destructor, Finish never sets stop_, so it waits for the program's normal end; a
  // later destructor finds the thread already joined.
  if (thread_.joinable()) thread_.join();
  return exit_;
}

void TelnetBridge::Run() {
  pollfd p{listener_, POLLIN, 0};
  // 200 polls of 50 ms give the client about ten seconds to connect.
  for (int waited = 0; !stop_ && waited < 200; ++waited)
    if (::poll(&p, 1, 50) > 0) break;
  // The loop can also end by running out of tries, so revents tells whether a client is really
  // waiting.
  if (stop_ || !(p.revents & POLLIN)) return;
  // With a non-blocking socket, recv in Relay never stalls the loop, and WriteAll waits for room
  // itself.
  client_ = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (client_ < 0) return;
  // Each answer goes out as it is written, as a telnet server sends it:
  // Nagle's algorithm would hold a block's answer for the peer's delayed
  // ACK.
  int on = 1;
  ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  telnet_ = telnet_init(kOptions, &TelnetBridge::OnEvent, 0, this);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  {
    PtyPair pty;
    Child program(argv_, pty.slave.get(), dir_, log_);
    pty.slave.Reset();  // the program's exit then reads as a hang-up
    int fl = ::fcntl(pty.master.get(), F_GETFL);
    ::fcntl(pty.master.get(), F_SETFL, fl | O_NONBLOCK);
    master_ = pty.master.get();
    Relay(master_);
    master_ = -1;
    pty.master.Reset();
    // When stopping, the program gets 1 second to exit instead of 30.
    exit_ = program.Wait(std::chrono::seconds(stop_ ? 1 : 30));
  }
  telnet_free(telnet_);
  telnet_ = nullptr;
  ::close(client_);
  client_ = -1;
}

void TelnetBridge::Relay(int master) {
  char buffer[16 * 1024];
  while (!stop_) {
    pollfd fds[2] = {{client_, POLLIN, 0}, {master, POLLIN, 0}};
    if (::poll(fds, 2, 50) <= 0) continue;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;  // the client left
      // telnet_recv takes out telnet commands and passes the remaining data to OnEvent, which
      // writes it to the program's pty.
      if (n > 0) telnet_recv(telnet_, buffer, static_cast<std::size_t>(n));
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;  // the program ended
      // telnet_send doubles each IAC byte, and OnEvent sends the result to the client.
      if (n > 0) telnet_send(telnet_, buffer, static_cast<std::size_t>(n));
    }
  }
}

void TelnetBridge::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto& b = *static_cast<TelnetBridge*>(self);
  switch (event->type) {
    case TELNET_EV_SEND:
      WriteAll(b.client_, true, event->data.buffer, event->data.size, b.stop_);
      break;
    case TELNET_EV_DATA:
      // master_ is -1 outside Relay, so data arriving then is dropped instead of written to a
      // closed descriptor.
      if (b.master_ >= 0) WriteAll(b.master_, false, event->data.buffer, event->data.size, b.stop_);
      break;
    default:
      break;
  }
}

}  // namespace corvane::testing
