#pragma once
// The practice game over telnet: listens on the loopback interface only,
// one player (with a ship of his own) per connection, all in one shared
// universe. Single-threaded: Poll() waits for the sockets and serves them.
// A live game's output goes out in pieces, each when its delay has passed.

#include <signal.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "sim/game_session.h"
#include "sim/universe.h"

namespace twsim {

class TelnetServer {
 public:
  explicit TelnetServer(Universe& universe, ShipOptions ship = {}, LiveOptions live = {},
                        GameForm form = GameForm::Classic);
  ~TelnetServer();
  TelnetServer(const TelnetServer&) = delete;
  TelnetServer& operator=(const TelnetServer&) = delete;

  // Binds 127.0.0.1:port (0 lets the system choose) and listens. Returns
  // an error message, empty on success.
  std::string Listen(int port);
  int Port() const { return port_; }

  // Waits up to timeoutMs (-1: no limit) for a connection, input or room
  // to send, and serves what is ready. `waitMask`, when given, is the
  // signal mask in force during the wait (so a blocked stop signal can
  // interrupt it). Returns false when the wait itself failed for a reason
  // other than a signal.
  bool Poll(int timeoutMs, const sigset_t* waitMask = nullptr);

  std::size_t Connections() const { return connections_.size(); }

  // Where each connection's record (sim/game_record.h) is written when it
  // ends, as player-N.txt; empty (the default): nowhere.
  void SetRecordDirectory(std::string directory) { recordDirectory_ = std::move(directory); }
  // A player who lets the game wait this long at a prompt gets the later
  // form's inactivity warning (once until his next key); 0: never.
  void SetInactivityWarning(int seconds) { inactivitySeconds_ = seconds; }

  // Writes the record of every player still connected (the server is
  // stopping); a record is written once. Returns the errors, one a line.
  std::string SaveOpenRecords();

 private:
  struct Connection;

  void Accept();
  void Receive(Connection& c);
  void Send(Connection& c);
  // An error message, empty when written (or when there is nowhere to).
  std::string SaveRecord(Connection& c) const;
  void WarnIdle(Connection& c);

  Universe& universe_;
  ShipOptions ship_;
  LiveOptions live_;
  GameForm form_;
  std::string recordDirectory_;
  int inactivitySeconds_ = 0;
  int listenFd_ = -1;
  int port_ = 0;
  int joined_ = 0;
  std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace twsim
