#pragma once
// The line the game is reached on, and changing it: the serial device that
// start-up opened, or a telnet connection made from the command line or a
// directory entry. Connecting never freezes the program: ESC gives up and
// the screen keeps drawing while a host is awaited.

#include <string>
#include <string_view>

namespace corvane {

struct Terminal;

// Seconds a telnet connect may take; it stands where a modem's carrier
// wait stands.
constexpr int kTelnetConnectWait = 10;

struct ConnectionState {
  bool onTelnet = false;  // the port's line is a telnet connection
  // What the program is connected to, for the exit banner: an entry's
  // name and number, a host, or the serial device.
  std::string inUse;
  // The directory entry connected last (0: none), which Alt-D offers
  // first after a drop.
  int entry = 0;
};

enum class Connect { Connected, Failed, TimedOut, Escaped };

struct ConnectResult {
  Connect outcome = Connect::Failed;
  std::string reason;  // why it failed
};

// Closes the line in use and connects the port to target ("host:port")
// over telnet, waiting at most timeoutSeconds. Keys other than ESC are
// dropped meanwhile.
ConnectResult ConnectTelnet(Terminal& t, std::string_view target, int timeoutSeconds);

// Before a modem's number is dialled: the port back on its serial device
// if a telnet connection had it. False, with the reason, when there is no
// device to dial on.
bool UseModemLine(Terminal& t, std::string& why);

// The line that says why the port did not open ("" when it did).
std::string OpenFailureText(const Terminal& t);

// Reads one key. An extended key is read whole, so that its scan code is
// never taken for a key of its own (Alt-] would pass for ESC).
bool TakeKeyIsEscape(Terminal& t);

}  // namespace corvane
