#pragma once
// A TCP connection made without blocking, so that the program keeps
// drawing and reading keys while a host answers (or does not). A host
// name is looked up on a thread of its own, since the resolver blocks;
// numeric addresses need no lookup. The addresses a name gives are tried
// in turn.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock.h"

struct addrinfo;

namespace corvane {

class TcpConnector {
 public:
  enum class State { Idle, Working, Connected, Failed };

  TcpConnector() = default;
  ~TcpConnector();
  TcpConnector(const TcpConnector&) = delete;
  TcpConnector& operator=(const TcpConnector&) = delete;

  // Begins connecting to host (a name or a numeric address) and port,
  // giving up whatever was under way before.
  void Start(const std::string& host, int port);
  // Moves the work on without blocking and says where it stands.
  State Continue();
  State state() const { return state_; }
  // What to wait on while Working: the lookup's signal or the socket.
  WaitSource Source() const;
  // Once Connected: the socket (non-blocking), now the caller's.
  int TakeSocket();
  // Once Failed: the reason ("Connection refused", "Name or service not
  // known").
  const std::string& Error() const { return error_; }
  // Drops what is under way. Only closes descriptors, so it may run in
  // the exit chain.
  void Abandon();

 private:
  struct Lookup;
  void Fail(std::string why);
  void TryAddresses();
  void FinishLookup();
  void ConnectNext();

  State state_ = State::Idle;
  std::shared_ptr<Lookup> lookup_;
  addrinfo* addresses_ = nullptr;
  addrinfo* next_ = nullptr;
  int socket_ = -1;
  bool socketConnecting_ = false;
  std::int64_t addressDeadlineMs_ = 0;
  int lastError_ = 0;
  std::string error_;
};

}  // namespace corvane
