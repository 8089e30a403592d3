/*
 * Runs a loopback telnet host for the line's tests: a listener on a kernel-chosen port, one
 * accepted nonblocking client, and a libtelnet state for that client. Accept must come before Pump
 * or either Send, since it creates the libtelnet state they use. Pump keeps the raw bytes and
 * feeds them to libtelnet, whose events OnEvent turns into data, the client's WILL and DO sets,
 * the terminal type and the window size. Everything libtelnet sends, answers included, goes
 * through OnEvent to Write on the client socket.
 */
#include "telnet_test_server.h"

#include <arpa/inet.h>
#include <libtelnet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace corvane::testing {
namespace {

// Each entry is option, our answer to DO, our answer to WILL; TTYPE and NAWS are taken only when
// the client offers them, and the client is told DONT ECHO.
const telnet_telopt_t kBinaryHost[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO}, {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},   {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},    {-1, 0, 0},
};
// The same host without BINARY, so the client must keep to NVT text.
const telnet_telopt_t kTextHost[] = {
    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO}, {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT}, {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

}  // namespace

TelnetTestServer::TelnetTestServer(bool binary) : binary_(binary) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  // Port 0 lets the kernel choose; getsockname then reads back which port it chose.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 1) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    listener_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
}

TelnetTestServer::~TelnetTestServer() {
  CloseClient();
  if (listener_ >= 0) ::close(listener_);
}

// Set on the listener so that the client socket accepted later starts with this size.
void TelnetTestServer::SetReceiveBuffer(int bytes) {
  ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

bool TelnetTestServer::Accept() {
  pollfd p{listener_, POLLIN, 0};
  // Waits at most five seconds for the line to connect.
  if (::poll(&p, 1, 5000) <= 0) return false;
  client_ = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (client_ < 0) return false;
  telnet_ = telnet_init(binary_ ? kBinaryHost : kTextHost, &TelnetTestServer::OnEvent, 0, this);
  // ECHO and SGA are offered by the server itself; the other options wait for the client's offer.
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  return true;
}

bool TelnetTestServer::Pump() {
  if (client_ < 0) return false;
  char chunk[4096];
  // While paused nothing is read, so the client's sends fill the socket buffers.
  while (!readPaused) {
    ssize_t n = ::recv(client_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
      raw.append(chunk, static_cast<std::size_t>(n));
      telnet_recv(telnet_, chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // A read of zero bytes (the client closed) or any other error counts as the client gone.
    clientGone = true;
    return false;
  }
  return true;
}

void TelnetTestServer::SendRaw(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

void TelnetTestServer::SendData(std::string_view bytes) {
  telnet_send(telnet_, bytes.data(), bytes.size());
}

void TelnetTestServer::CloseClient() {
  if (telnet_ != nullptr) telnet_free(telnet_);
  telnet_ = nullptr;
  if (client_ >= 0) ::close(client_);
  client_ = -1;
}

void TelnetTestServer::Write(const char* bytes, std::size_t size) {
  // Tests send little; wait for room rather than lose any of it.
  while (size > 0 && client_ >= 0) {
    ssize_t n = ::send(client_, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      pollfd p{client_, POLLOUT, 0};
      // After five seconds without room the rest of the bytes is dropped.
      if (::poll(&p, 1, 5000) <= 0) return;
      continue;
    }
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

void TelnetTestServer::OnEvent(telnet_t* telnet, telnet_event_t* event, void* self) {
  auto& s = *static_cast<TelnetTestServer*>(self);
  switch (event->type) {
    case TELNET_EV_SEND:
      s.Write(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_DATA:
      s.data.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_WILL:
      s.clientWill.insert(event->neg.telopt);
      // The terminal type is asked for only once the client has offered it.
      if (event->neg.telopt == TELNET_TELOPT_TTYPE) telnet_ttype_send(telnet);
      break;
    case TELNET_EV_DO:
      s.clientDo.insert(event->neg.telopt);
      break;
    case TELNET_EV_TTYPE:
      if (event->ttype.cmd == TELNET_TTYPE_IS) s.terminalType = event->ttype.name;
      break;
    case TELNET_EV_SUBNEGOTIATION:
      // Keeps the NAWS payload raw: width then height, two bytes each.
      if (event->sub.telopt == TELNET_TELOPT_NAWS) s.windowSize.assign(event->sub.buffer, event->sub.size);
      break;
    default:
      break;
  }
}

}  // namespace corvane::testing
