#include "dialer/connection.h"

#include <algorithm>

#include "core/events.h"
#include "core/terminal.h"
#include "platform/clock.h"
#include "platform/line.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

constexpr int kEscape = 27;
// How long one wait blocks while a host is awaited; the wait ends early
// when the connection is made or a key is pressed.
constexpr int kIdleMs = 50;

// The port, closed if open; the line it had is given up.
void LetGoOfLine(Terminal& t) {
  ClosePort(t.serial);
  t.connection.onTelnet = false;
}

}  // namespace

bool TakeKeyIsEscape(Terminal& t) {
  const int code = ReadKey(t);
  if (code == 0) {
    ReadKey(t);
    return false;
  }
  return code == kEscape;
}

ConnectResult ConnectTelnet(Terminal& t, std::string_view target, int timeoutSeconds) {
  LetGoOfLine(t);
  Line* line = t.serial.telnetLineFor ? t.serial.telnetLineFor(target) : nullptr;
  if (line == nullptr) return {Connect::Failed, "telnet is not available"};

  std::string why = line->StartOpen();
  Clock& clock = *t.host.clock;
  const Deadline deadline = StartDeadline(clock, static_cast<unsigned>(std::max(timeoutSeconds, 0)));
  while (why.empty() && line->Opening()) {
    if (KeyWaiting(t) && TakeKeyIsEscape(t)) {
      line->Close();
      return {Connect::Escaped, "given up"};
    }
    if (DeadlinePassed(clock, deadline)) {
      line->Close();
      return {Connect::TimedOut, "no answer"};
    }
    if (!KeyWaiting(t)) IdleWait(t, kIdleMs, line->OpenWaitSource());
    why = line->ContinueOpen();
  }
  if (!why.empty() || !line->IsOpen()) {
    line->Close();
    return {Connect::Failed, why.empty() ? "not connected" : why};
  }
  AttachLine(t.serial, *line);
  t.serial.modem.open = true;
  t.serial.lastOpen = OpenResult::Opened;
  t.serial.openFailure.clear();
  t.connection.onTelnet = true;
  t.connection.inUse = line->Describe();
  return {Connect::Connected, {}};
}

bool UseModemLine(Terminal& t, std::string& why) {
  if (t.core.telnet) {
    why = "There is no modem to dial: Corvane was started with telnet.";
    return false;
  }
  if (t.serial.open && !t.connection.onTelnet) return true;
  LetGoOfLine(t);
  OpenModemStream(t.serial);
  if (!t.serial.open) {
    why = OpenFailureText(t);
    return false;
  }
  RaiseDtr(t.serial);
  t.connection.inUse = t.serial.line->Describe();
  return true;
}

std::string OpenFailureText(const Terminal& t) {
  switch (t.serial.lastOpen) {
    case OpenResult::Opened:
      return {};
    case OpenResult::BadPortNumber:
      return "No such port: " + std::to_string(t.core.PortNumber) +
             " (COM1 to COM4 are 1 to 4); the line is closed.";
    default:
      return "Cannot open " + t.serial.openFailure + "; the line is closed.";
  }
}

}  // namespace corvane
