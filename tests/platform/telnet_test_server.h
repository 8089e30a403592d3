#pragma once
// A one-client telnet server on loopback for tests. It parses what the
// client sends with libtelnet (negotiation, terminal type, window size,
// data) and keeps the raw wire bytes too.

#include <set>
#include <string>
#include <string_view>
#include <vector>

struct telnet_t;
union telnet_event_t;

namespace corvane::testing {

class TelnetTestServer {
 public:
  // binary false: the server refuses BINARY both ways (an NVT-only host).
  explicit TelnetTestServer(bool binary = true);
  ~TelnetTestServer();
  TelnetTestServer(const TelnetTestServer&) = delete;
  TelnetTestServer& operator=(const TelnetTestServer&) = delete;

  bool ok() const { return listener_ >= 0; }
  int port() const { return port_; }
  // Shrinks the receive buffer of the connection still to be accepted.
  void SetReceiveBuffer(int bytes);

  // Accepts the client (waits a few seconds at most); offers ECHO and SGA.
  bool Accept();
  int clientFd() const { return client_; }

  // Reads what arrived without waiting; false once the client is gone.
  bool Pump();
  // Raw wire bytes, and data bytes (escaped as telnet requires).
  void SendRaw(std::string_view bytes);
  void SendData(std::string_view bytes);
  void CloseClient();

  std::string raw;            // every byte received, as on the wire
  std::string data;           // the data bytes among them
  std::string terminalType;   // from TTYPE IS
  std::string windowSize;     // the NAWS payload
  std::set<int> clientWill;   // options the client agreed to perform
  std::set<int> clientDo;     // options the client asked the server to perform
  bool clientGone = false;
  bool readPaused = false;    // Pump reads nothing while set

 private:
  static void OnEvent(telnet_t*, telnet_event_t* event, void* self);
  void Write(const char* bytes, std::size_t size);

  int listener_ = -1;
  int client_ = -1;
  int port_ = 0;
  telnet_t* telnet_ = nullptr;
  bool binary_;
};

}  // namespace corvane::testing
