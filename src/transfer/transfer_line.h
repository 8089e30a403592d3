#pragma once
// How a transfer talks to the line: timed reads of the receive ring with
// the whole-second deadline rule, ESC from the keyboard, block sends and
// the purge that lets a confused line fall quiet. Every wait blocks in the
// clock (poll on the line and the keyboard); nothing spins.

#include <cstdint>
#include <span>

#include "serial/serial_port.h"

namespace corvane {
struct Terminal;
class Clock;
}

namespace corvane::transfer {

constexpr std::uint8_t SOH = 1;
constexpr std::uint8_t STX = 2;
constexpr std::uint8_t EOT = 4;
constexpr std::uint8_t ACK = 6;
constexpr std::uint8_t NAK = 21;
constexpr std::uint8_t CAN = 24;
constexpr std::uint8_t CtrlZ = 26;
constexpr std::uint8_t WantCrc = 'C';

enum class Got { Byte, TimedOut, Escape };

// Takes every waiting key; true when ESC (or Alt-X, which also asks for
// the program's end after the transfer) has been pressed during this
// transfer. Once pressed it stays so: every later wait of the transfer
// ends at once, whichever wait took the key. Other keys are dropped so
// that a typed key cannot keep the keyboard ready forever.
bool EscapePressed(Terminal& t);
// A step that ended for ESC and lets the transfer go on (a batch goes on
// with its next file): the key has done its work. Alt-X stays.
void ForgetEscape(Terminal& t);
// A transfer begins: no key pressed yet.
void BeginKeyWatch(Terminal& t);

// Under a far end that never pauses, every wait that takes or finds a byte
// looks at the keyboard every few hundred bytes, so ESC ends it within
// moments (Escape; the byte is then dropped), and a wait with a deadline
// ends at it (TimedOut) when what comes is not what its caller waits for.
// A wait that takes bytes from the ring itself calls this for each one it
// passes over: Byte while the wait goes on (d may be null).
Got LookBetweenBytes(Terminal& t, const Deadline* d, bool watchEscape = true);

// Waits for one received byte for `seconds`: the wait ends between
// seconds + 1 and seconds + 2 seconds after the call.
Got TimedReceive(Terminal& t, unsigned seconds, std::uint8_t& b,
                 bool watchEscape = true);

// Waits for one received byte until the deadline has passed.
Got ReceiveBefore(Terminal& t, Deadline d, std::uint8_t& b, bool watchEscape = true);

// Waits until something is in the receive ring, without taking it.
Got WaitForArrival(Terminal& t, unsigned seconds, bool watchEscape);

// Waits ms milliseconds, pumping the line and looking at the keys; true
// (at once) when ESC has been pressed.
bool PauseUnlessEscape(Terminal& t, int ms);

// Queues bytes on the line in runs, waiting only while the send ring is
// full.
void SendBytes(Terminal& t, std::span<const std::uint8_t> bytes);
void SendOne(Terminal& t, std::uint8_t b);
void SendCancel(Terminal& t);  // four CAN

// Empties the receive ring, then keeps discarding until the line has been
// quiet for quietMs (at most a few seconds in all), so that the rest of a
// damaged block is not read as the next answer.
void PurgeLine(Terminal& t, int quietMs);

// Drops what arrived so far (the ring and the device's buffer).
void DropStaleInput(Terminal& t);

// Notes whether the carrier is up as a transfer begins; if it is, its loss
// ends every later wait at once (the call dropped: nothing will come).
void WatchCarrier(Terminal& t);
// A transfer's engine begins: the carrier is watched, no key is pressed.
void BeginTransfer(Terminal& t);
bool LineDropped(Terminal& t);

// Milliseconds until the next whole second of the day begins (at least 1),
// so that a deadline is tested right after it can have passed.
int MsToNextSecond(Clock& clock);

// The whole second of the day, 0..86399.
long SecondOfDay(Terminal& t);

// Blocks until the line (or the keyboard, when the caller reads keys) has
// something, or maxMs passes.
void WaitForInput(Terminal& t, int maxMs, bool withKeyboard = true);

}  // namespace corvane::transfer
