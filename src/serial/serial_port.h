#pragma once
// The serial line driver: the only code that touches the line. Two rings
// between the program and the device, a handful of non-blocking
// operations, the buffered modem output stream and whole-second deadlines.
// There are no interrupts on this host: the line is pumped (received bytes
// into the receive ring, the send ring out to the device) whenever the
// program polls, pauses or waits.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/line.h"
#include "serial/ring.h"

namespace corvane {

class Clock;

// Gives the line that serves a port number 1..4 (nullptr: none). The
// caller keeps ownership.
using LineFactory = std::function<Line*(int portNumber)>;
// Gives a new, unopened line for a telnet address ("host:port"; nullptr:
// none). The caller keeps ownership; the line it gave before is out of
// use by the time it is asked again.
using TelnetLineFactory = std::function<Line*(std::string_view target)>;

struct ModemStream {
  int port = 0;
  unsigned speed = 0;
  char parity = 'N';
  int dataBits = 8;
  int stopBits = 1;
  bool open = false;
  std::string buffer;  // at most kModemBufferSize characters
};

constexpr std::size_t kModemBufferSize = 128;

// A send ring that holds bytes the line takes none of for this long ends
// the connection: a far end that reads nothing (a stalled TCP window, a
// modem holding CTS low) would otherwise hold every sender for ever.
constexpr int kSendStallMs = 30'000;
constexpr std::string_view kSendStallReason = "nothing sent was taken for 30 seconds";

enum class OpenResult { Opened = 0, BadPortNumber = 1, NoDevice = 2, AlreadyOpen = 3 };

struct SerialPort {
  LineFactory lineFor;
  TelnetLineFactory telnetLineFor;
  Clock* clock = nullptr;
  Line* line = nullptr;  // set by OpenPort
  bool open = false;
  Ring<kReceiveRingSize> receive;
  Ring<kSendRingSize> send;
  ModemStream modem;
  // Why the last OpenPort failed: the device or host and the system's
  // reason ("/dev/ttyS0: No such file or directory"); empty when it opened.
  std::string openFailure;
  OpenResult lastOpen = OpenResult::BadPortNumber;
  // Counts the lines taken into use, so a watcher can tell a new
  // connection from the old one.
  int opens = 0;
  // Since when the send ring has held bytes the line took none of (-1:
  // it took some at the last look, or the ring was empty).
  std::int64_t sendStuckSinceMs = -1;
  // The connection was ended for a stalled send: what is sent is dropped
  // until another line is taken into use.
  bool sendGivenUp = false;
};

OpenResult OpenPort(SerialPort& p, int portNumber);
// Takes a line that is already open into use as the port's line (the
// port must be closed): the rings start empty.
void AttachLine(SerialPort& p, Line& line);
// Divisor 115200 div speed, a speed below 2 counting as 2.
void SetLineSpeed(SerialPort& p, unsigned speed);
unsigned DivisorFor(unsigned speed);
// Parity code 0 none (8 data bits), 1 even, 2 odd, 3 space, 4 mark (7).
void SetLineFormat(SerialPort& p, int parityCode, int stopBits);
int ParityCode(char letter);
void ClosePort(SerialPort& p);

// Moves what the device has into the receive ring, as far as it has room,
// and what the send ring holds out to the device. Never blocks.
void PumpLine(SerialPort& p);

bool ReceiveByte(SerialPort& p, std::uint8_t& b);
void SendByte(SerialPort& p, std::uint8_t b);
// Queues the bytes in order, waiting only while 255 are queued, and hands
// them to the device in one go rather than one system call per byte. The
// wait ends at the latest when the line is dropped for a stalled send.
void SendBytes(SerialPort& p, std::span<const std::uint8_t> bytes);
void SendString(SerialPort& p, std::string_view text);
// Bytes that can be sent now without waiting.
std::size_t SendRoom(const SerialPort& p);
// Sends the bytes if all of them can go without waiting (a closed port
// drops them, as SendBytes does); else sends nothing and says so. For whoever must not wait on the far end: the
// answers to its requests, typed keys.
bool SendIfRoom(SerialPort& p, std::span<const std::uint8_t> bytes);
bool SendIfRoom(SerialPort& p, std::string_view text);
bool CarrierDetected(SerialPort& p);
void RaiseDtr(SerialPort& p);
void FlushReceiveRing(SerialPort& p);
void FlushSendRing(SerialPort& p);
bool ReceiveRingEmpty(SerialPort& p);
bool SendRingEmpty(const SerialPort& p);
bool SendRingHasRoom(const SerialPort& p);

// The modem stream: buffered text bound to the port.
void BindModemStream(SerialPort& p, int port, unsigned speed, char parity,
                     int dataBits, int stopBits);
void OpenModemStream(SerialPort& p);
void WriteModemStream(SerialPort& p, std::string_view text);
void FlushModemStream(SerialPort& p);
void CloseModemStream(SerialPort& p);

// Whole-second deadlines on the time of day; they survive the turn of the
// hour and of the day.
struct Deadline {
  long second = 0;  // 0..86399
};
Deadline StartDeadline(Clock& clock, unsigned seconds);
bool DeadlinePassed(Clock& clock, Deadline d);

}  // namespace corvane
