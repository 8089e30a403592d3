#pragma once
// Rates the termios B-constants do not name. The driver derives its rate
// from a 115200 divisor, as the PC's UART did, so 14400 or 28800 are
// ordinary choices; Linux reaches them through termios2 and BOTHER. The
// kernel's termios2 header clashes with <termios.h>, so this pair of
// functions is the only code that sees it.

namespace corvane {

// Sets both directions of the device on fd to bitsPerSecond. False when
// the device refused (errno tells why).
bool SetCustomSpeed(int fd, unsigned bitsPerSecond);

// The output rate the device is set to, in bits per second (0: unknown).
unsigned DeviceSpeed(int fd);

}  // namespace corvane
