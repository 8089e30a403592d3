/*
 * Moves the port between its serial device and a telnet line. ConnectTelnet first gives up the
 * current line, then drives the new line's open by polling. On each turn it shows the line's
 * notes, answers its questions, watches for ESC and the deadline, and calls ContinueOpen. On
 * success the line is attached to the serial port and the open state is set, which UseModemLine
 * and OpenFailureText read later.
 */
#include "dialer/connection.h"

#include <algorithm>

#include "core/events.h"
#include "core/terminal.h"
#include "dialer/line_questions.h"
#include "platform/clock.h"
#include "platform/key_codes.h"
#include "platform/line.h"
#include "screen/wrapped_text.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

// How long one wait blocks while a host is awaited; the wait ends early
// when the connection is made or a key is pressed.
constexpr int kIdleMs = 50;

// The port, closed if open; the line it had is given up.
void LetGoOfLine(Terminal& t) {
  ClosePort(t.serial);
  // Cleared so that UseModemLine sees no telnet line holding the port.
  t.connection.onTelnet = false;
}

// What the line has to say about its open, each note once.
void ShowNotes(Terminal& t, Line& line) {
  // TakeNote returns an empty string once no notes are left, which ends the loop.
  for (std::string note = line.TakeNote(); !note.empty(); note = line.TakeNote())
    WriteNotice(t.screen, note, colour::Yellow);
}

}  // namespace

// True only for a plain ESC; for an extended key the second code is read as well and the result is
// false.
bool TakeKeyIsEscape(Terminal& t) {
  const int code = ReadKey(t);
  if (code == key::Extended) {
    ReadKey(t);
    return false;
  }
  return code == key::Esc;
}

ConnectResult ConnectTelnet(Terminal& t, std::string_view target, int timeoutSeconds) {
  LetGoOfLine(t);
  Line* line = t.serial.telnetLineFor ? t.serial.telnetLineFor(target) : nullptr;
  if (line == nullptr) return {Connect::Failed, "telnet is not available"};

  std::string why = line->StartOpen();
  Clock& clock = *t.host.clock;
  // A negative timeout counts as zero seconds.
  const auto wait = static_cast<unsigned>(std::max(timeoutSeconds, 0));
  Deadline deadline = StartDeadline(clock, wait);
  while (why.empty() && line->Opening()) {
    ShowNotes(t, *line);
    if (std::optional<LineQuestion> question = line->Question()) {
      line->Answer(AskLineQuestion(t, *question));
      // The time the player took is not the host's.
      deadline = StartDeadline(clock, wait);
      why = line->ContinueOpen();
      continue;
    }
    // Checked before the deadline, so an ESC pressed at the last moment still counts as giving up;
    // any other key is dropped here.
    if (KeyWaiting(t) && TakeKeyIsEscape(t)) {
      line->Close();
      return {Connect::Escaped, "given up"};
    }
    if (DeadlinePassed(clock, deadline)) {
      line->Close();
      return {Connect::TimedOut, "no answer"};
    }
    // There is no idle wait while keys are queued, so they are drained one per turn without delay.
    if (!KeyWaiting(t)) IdleWait(t, kIdleMs, line->OpenWaitSource());
    why = line->ContinueOpen();
  }
  ShowNotes(t, *line);
  if (!why.empty() || !line->IsOpen()) {
    line->Close();
    // A "given up" reason from the line itself is reported as Escaped, the same as ESC in the
    // loop.
    if (why == "given up") return {Connect::Escaped, why};
    return {Connect::Failed, why.empty() ? "not connected" : why};
  }
  // Marks the port open and clears the failure, so OpenFailureText returns an empty string
  // afterwards.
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

// Example: lastOpen BadPortNumber with PortNumber 5 gives "No such port: 5 (COM1 to COM4 are 1 to
// 4); the line is closed."; other failures quote openFailure as the opener left it.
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
