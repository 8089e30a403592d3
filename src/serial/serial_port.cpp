#include "serial/serial_port.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/clock.h"
#include "platform/exit_chain.h"

namespace corvane {

OpenResult OpenPort(SerialPort& p, int portNumber) {
  if (p.open) return OpenResult::AlreadyOpen;
  if (portNumber < 1 || portNumber > 4) return OpenResult::BadPortNumber;
  Line* line = p.lineFor ? p.lineFor(portNumber) : nullptr;
  if (line == nullptr) {
    p.openFailure = "COM" + std::to_string(portNumber) + ": no device";
    return OpenResult::NoDevice;
  }
  std::string why = line->Open();
  if (!why.empty()) {
    p.openFailure = line->Describe() + ": " + why;
    return OpenResult::NoDevice;
  }
  p.openFailure.clear();
  AttachLine(p, *line);
  return OpenResult::Opened;
}

void AttachLine(SerialPort& p, Line& line) {
  p.line = &line;
  p.sendStuckSinceMs = -1;
  p.sendGivenUp = false;
  FlushSendRing(p);
  FlushReceiveRing(p);
  p.open = true;
  ++p.opens;
  line.SetFormat(LineFormat{});
}

unsigned DivisorFor(unsigned speed) {
  if (speed < 2) speed = 2;
  return (115200u / speed) & 0xFFFFu;
}

void SetLineSpeed(SerialPort& p, unsigned speed) {
  if (!p.open) return;
  p.line->SetSpeed(115200u / DivisorFor(speed));
}

int ParityCode(char letter) {
  switch (letter) {
    case 'E': case 'e': return 1;
    case 'O': case 'o': return 2;
    case 'S': case 's': return 3;
    case 'M': case 'm': return 4;
    default: return 0;
  }
}

void SetLineFormat(SerialPort& p, int parityCode, int stopBits) {
  if (!p.open) return;
  static constexpr std::array<Parity, 5> kParity = {
      Parity::None, Parity::Even, Parity::Odd, Parity::Space, Parity::Mark};
  LineFormat f;
  f.parity = (parityCode >= 0 && parityCode <= 4) ? kParity[parityCode] : Parity::None;
  f.dataBits = f.parity == Parity::None ? 8 : 7;
  f.stopBits = stopBits == 2 ? 2 : 1;
  p.line->SetFormat(f);
}

void ClosePort(SerialPort& p) {
  if (!p.open) return;
  // Whatever is still queued goes out first if the device takes it now;
  // the port is being given back, so nothing waits for a slow line.
  PumpLine(p);
  p.open = false;
  p.line->Close();
}

namespace {

// Ends the connection that took nothing for too long; what waits to be
// sent, and all that is sent later on it, is dropped.
void GiveUpSending(SerialPort& p) {
  p.line->Drop(std::string(kSendStallReason));
  p.sendGivenUp = true;
  p.sendStuckSinceMs = -1;
  FlushSendRing(p);
}

// Times how long the ring has held bytes without the line taking any.
void WatchSendStall(SerialPort& p, bool tookSome) {
  if (p.send.Empty() || tookSome || p.clock == nullptr) {
    p.sendStuckSinceMs = -1;
    return;
  }
  const std::int64_t now = p.clock->NowMs();
  if (p.sendStuckSinceMs < 0) {
    p.sendStuckSinceMs = now;
  } else if (now - p.sendStuckSinceMs >= kSendStallMs) {
    GiveUpSending(p);
  }
}

// Hands what the send ring holds to the device, as far as it takes it.
void DrainSendRing(SerialPort& p) {
  if (p.sendGivenUp) FlushSendRing(p);
  if (p.send.Empty()) {
    p.sendStuckSinceMs = -1;
    return;
  }
  bool tookSome = false;
  while (!p.send.Empty()) {
    std::size_t run = p.send.ContiguousQueued();
    std::size_t taken = p.line->Write(
        std::span<const std::uint8_t>(&p.send.slots[p.send.read], run));
    p.send.Drop(taken);
    tookSome = tookSome || taken > 0;
    if (taken < run) break;
  }
  WatchSendStall(p, tookSome);
}

}  // namespace

void PumpLine(SerialPort& p) {
  // Every receive loop comes here at least once per ring of bytes, so a
  // terminating signal is obeyed even while the far end never pauses.
  ExitIfTerminationRequested();
  if (!p.open) return;
  // Only as much is taken as the receive ring has room for: what does not
  // fit stays in the device's own buffer (the kernel's, the socket's) and
  // comes in order once the program reads, instead of being lost.
  while (!p.receive.Full()) {
    std::size_t room = p.receive.ContiguousFree();
    std::size_t n = p.line->Read(std::span<std::uint8_t>(&p.receive.slots[p.receive.write], room));
    p.receive.Commit(n);
    if (n < room) break;
  }
  DrainSendRing(p);
}

bool ReceiveByte(SerialPort& p, std::uint8_t& b) {
  b = 0;
  if (!p.open) return false;
  if (p.receive.Empty()) PumpLine(p);
  return p.receive.Pop(b);
}

void SendBytes(SerialPort& p, std::span<const std::uint8_t> bytes) {
  // What arrived before these bytes go out is taken in first; an answer
  // to them is read by the next receive, as with a line that takes time.
  PumpLine(p);
  while (p.open && !p.sendGivenUp && !bytes.empty()) {
    // With nothing queued ahead, the device is offered the run itself:
    // a long run then goes out in a few large writes instead of many of
    // the ring's size. What it does not take is queued.
    if (p.send.Empty()) bytes = bytes.subspan(p.line->Write(bytes));
    while (!bytes.empty() && p.send.Push(bytes.front())) bytes = bytes.subspan(1);
    if (bytes.empty()) break;
    PumpLine(p);
    if (SendRingHasRoom(p) || !p.open) continue;
    WaitSource out{p.line->ReadFd(), !p.line->WriteHeldBack()};
    if (p.clock) p.clock->Wait(std::span<const WaitSource>(&out, out.fd >= 0 ? 1 : 0), 10);
  }
  if (p.open) DrainSendRing(p);
}

std::size_t SendRoom(const SerialPort& p) {
  // A closed port takes everything (and drops it) at once.
  if (!p.open) return p.send.capacity;
  return p.send.capacity - p.send.count;
}

bool SendIfRoom(SerialPort& p, std::span<const std::uint8_t> bytes) {
  // A closed port drops what it is given, as SendBytes does: no waiting.
  if (!p.open) return true;
  // A ring with bytes queued is topped up before room is judged: the
  // line may have taken them meanwhile.
  if (!p.send.Empty()) PumpLine(p);
  if (bytes.size() > SendRoom(p)) return false;
  SendBytes(p, bytes);
  return true;
}

bool SendIfRoom(SerialPort& p, std::string_view text) {
  return SendIfRoom(p, std::span<const std::uint8_t>(
                           reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void SendByte(SerialPort& p, std::uint8_t b) { SendBytes(p, std::span<const std::uint8_t>(&b, 1)); }

void SendString(SerialPort& p, std::string_view text) {
  SendBytes(p, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                             text.size()));
}

bool CarrierDetected(SerialPort& p) { return p.open && p.line->Carrier(); }

void RaiseDtr(SerialPort& p) {
  if (p.open) p.line->SetDtr(true);
}

void FlushReceiveRing(SerialPort& p) { p.receive.Reset(); }
void FlushSendRing(SerialPort& p) { p.send.Reset(); }

bool ReceiveRingEmpty(SerialPort& p) {
  if (!p.open) return true;
  if (p.receive.Empty()) PumpLine(p);
  return p.receive.Empty();
}

bool SendRingEmpty(const SerialPort& p) { return !p.open || p.send.Empty(); }
bool SendRingHasRoom(const SerialPort& p) { return !p.open || !p.send.Full(); }

void BindModemStream(SerialPort& p, int port, unsigned speed, char parity,
                     int dataBits, int stopBits) {
  p.modem = ModemStream{port, speed, parity, dataBits, stopBits, false, {}};
}

void OpenModemStream(SerialPort& p) {
  // A failed open is not an error of the stream; start-up reports it.
  p.lastOpen = OpenPort(p, p.modem.port);
  SetLineSpeed(p, p.modem.speed);
  SetLineFormat(p, ParityCode(p.modem.parity), p.modem.stopBits);
  p.modem.open = true;
  p.modem.buffer.clear();
}

void WriteModemStream(SerialPort& p, std::string_view text) {
  for (char c : text) {
    if (p.modem.buffer.size() >= kModemBufferSize) FlushModemStream(p);
    p.modem.buffer.push_back(c);
  }
}

void FlushModemStream(SerialPort& p) {
  std::string out;
  out.swap(p.modem.buffer);
  SendString(p, out);
}

void CloseModemStream(SerialPort& p) {
  if (!p.modem.open) return;
  FlushModemStream(p);
  p.modem.open = false;
}

namespace {
constexpr long kDay = 86400;
long WholeSecondOfDay(Clock& clock) {
  return static_cast<long>(std::floor(clock.SecondsOfDay())) % kDay;
}
}  // namespace

Deadline StartDeadline(Clock& clock, unsigned seconds) {
  return Deadline{(WholeSecondOfDay(clock) + static_cast<long>(seconds) + 1) % kDay};
}

bool DeadlinePassed(Clock& clock, Deadline d) {
  long ahead = (WholeSecondOfDay(clock) - d.second + kDay) % kDay;
  // Later than the deadline, counted across midnight; deadlines are set
  // well below half a day ahead.
  return ahead > 0 && ahead < kDay / 2;
}

}  // namespace corvane
