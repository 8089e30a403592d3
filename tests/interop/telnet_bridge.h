#pragma once
// A telnet host on loopback that runs one program (sz or rz) for the one
// client it takes, as a BBS runs its transfer program behind telnet: the
// program's terminal is a pty; what it writes goes out as telnet data
// (IAC doubled by libtelnet), what the client sends comes in through
// libtelnet. BINARY is agreed both ways.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

struct telnet_t;
union telnet_event_t;

namespace corvane::testing {

class TelnetBridge {
 public:
  // The program runs in dir, its standard error to logPath.
  TelnetBridge(std::vector<std::string> argv, std::string dir, std::string logPath);
  ~TelnetBridge();
  TelnetBridge(const TelnetBridge&) = delete;
  TelnetBridge& operator=(const TelnetBridge&) = delete;

  // "127.0.0.1:PORT", for a TelnetLine.
  std::string Target() const;
  // Waits until the program ended and the connection closed; the
  // program's exit status (-1: it was still running and was killed).
  int Finish();

 private:
  void Run();
  void Relay(int master);
  static void OnEvent(telnet_t*, telnet_event_t* event, void* self);

  std::vector<std::string> argv_;
  std::string dir_;
  std::string log_;
  int listener_ = -1;
  int client_ = -1;
  int master_ = -1;
  int port_ = 0;
  int exit_ = -1;
  telnet_t* telnet_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace corvane::testing
