#include "platform/tcp_connector.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

namespace corvane {
namespace {

// When a name gives several addresses, one that neither answers nor fails
// is left for the next after this long; the last one gets all the time
// the caller allows.
constexpr std::int64_t kAddressSliceMs = 3000;

std::int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

addrinfo Hints(int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags;
  return hints;
}

// Keystrokes and macro answers go out at once, not gathered by Nagle; a
// peer that vanished without a word is found by the keep-alives.
void TuneSocket(int fd) {
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
}

}  // namespace

// One name lookup, shared with its thread: whichever lets go last frees it,
// so a lookup given up on may finish in its own time.
struct TcpConnector::Lookup {
  std::string host;
  std::string service;
  int signalFd = -1;  // an eventfd, readable once done
  std::atomic<bool> done{false};
  int result = 0;
  int systemError = 0;
  addrinfo* list = nullptr;

  ~Lookup() {
    if (list != nullptr) ::freeaddrinfo(list);
    if (signalFd >= 0) ::close(signalFd);
  }

  void Run() {
    addrinfo hints = Hints(0);
    result = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    systemError = errno;
    done.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(signalFd, &one, sizeof one);
  }
};

TcpConnector::~TcpConnector() {
  Abandon();
  if (addresses_ != nullptr) ::freeaddrinfo(addresses_);
}

void TcpConnector::Start(const std::string& host, int port) {
  Abandon();
  lookup_.reset();
  if (addresses_ != nullptr) ::freeaddrinfo(addresses_);
  addresses_ = next_ = nullptr;
  lastError_ = 0;
  error_.clear();
  state_ = State::Working;

  const std::string service = std::to_string(port);
  addrinfo hints = Hints(AI_NUMERICHOST | AI_NUMERICSERV);
  addrinfo* found = nullptr;
  int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (rc == 0) {
    addresses_ = found;
    TryAddresses();
    return;
  }
  if (rc != EAI_NONAME) {
    Fail(rc == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(rc));
    return;
  }

  // A name: looked up on a thread that takes no signals (they are the
  // main thread's to notice).
  auto lookup = std::make_shared<Lookup>();
  lookup->host = host;
  lookup->service = service;
  lookup->signalFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (lookup->signalFd < 0) {
    Fail(std::strerror(errno));
    return;
  }
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    std::thread([lookup] { lookup->Run(); }).detach();
    lookup_ = std::move(lookup);
  } catch (const std::system_error& e) {
    Fail(e.code().message());
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

TcpConnector::State TcpConnector::Continue() {
  if (state_ != State::Working) return state_;
  if (lookup_) {
    if (!lookup_->done.load(std::memory_order_acquire)) return state_;
    FinishLookup();
    return state_;
  }
  if (socket_ < 0) return state_;

  pollfd p{socket_, POLLOUT, 0};
  int ready = ::poll(&p, 1, 0);
  if (ready <= 0) {
    // Not yet. With more addresses to try, one that keeps silent is left.
    if (next_ != nullptr && MonotonicMs() >= addressDeadlineMs_) {
      lastError_ = ETIMEDOUT;
      ::close(socket_);
      socket_ = -1;
      ConnectNext();
    }
    return state_;
  }
  int result = 0;
  socklen_t length = sizeof result;
  if (::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &result, &length) != 0) result = errno;
  if (result == 0) {
    TuneSocket(socket_);
    state_ = State::Connected;
    return state_;
  }
  lastError_ = result;
  ::close(socket_);
  socket_ = -1;
  ConnectNext();
  return state_;
}

WaitSource TcpConnector::Source() const {
  if (state_ != State::Working) return {};
  if (lookup_) return WaitSource{lookup_->signalFd, false};
  return WaitSource{socket_, true};
}

int TcpConnector::TakeSocket() {
  if (state_ != State::Connected) return -1;
  int fd = socket_;
  socket_ = -1;
  state_ = State::Idle;
  return fd;
}

void TcpConnector::Abandon() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  if (state_ == State::Working || state_ == State::Connected) state_ = State::Idle;
}

void TcpConnector::Fail(std::string why) {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  error_ = std::move(why);
  state_ = State::Failed;
}

void TcpConnector::FinishLookup() {
  std::shared_ptr<Lookup> lookup = std::move(lookup_);
  if (lookup->result != 0) {
    Fail(lookup->result == EAI_SYSTEM ? std::strerror(lookup->systemError)
                                      : ::gai_strerror(lookup->result));
    return;
  }
  addresses_ = std::exchange(lookup->list, nullptr);
  TryAddresses();
}

void TcpConnector::TryAddresses() {
  next_ = addresses_;
  ConnectNext();
}

void TcpConnector::ConnectNext() {
  while (next_ != nullptr) {
    const addrinfo& a = *next_;
    next_ = next_->ai_next;
    int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) {
      lastError_ = errno;
      continue;
    }
    if (::connect(fd, a.ai_addr, a.ai_addrlen) == 0) {
      TuneSocket(fd);
      socket_ = fd;
      state_ = State::Connected;
      return;
    }
    if (errno == EINPROGRESS) {
      socket_ = fd;
      addressDeadlineMs_ = MonotonicMs() + kAddressSliceMs;
      return;
    }
    lastError_ = errno;
    ::close(fd);
  }
  Fail(std::strerror(lastError_ != 0 ? lastError_ : ECONNREFUSED));
}

}  // namespace corvane
