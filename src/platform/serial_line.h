#pragma once
// The line on a serial device of the host (a COM port, a USB adapter, or a
// pseudo-terminal in tests), driven through termios.
//
// Carrier: the device runs with CLOCAL set and the carrier is read from the
// modem-status lines (TIOCMGET, TIOCM_CD). With CLOCAL off the kernel would
// hang the device up when the carrier drops, and the modem could then not
// be given commands (redial, "ATZ") without reopening it. A device without
// modem-status lines (a pseudo-terminal, some USB adapters; TIOCMGET
// fails) has no carrier wire, so the carrier follows the modem's result
// lines instead: absent at open, present after CONNECT, absent after
// NO CARRIER. Once a read reports a hang-up the carrier is gone for good.
//
// Speed: standard rates use the B-constants; any other rate (115200 divided
// by the driver's divisor gives 14400, 28800...) is asked of the device
// exactly through termios2 and, if the device refuses, falls back to the
// nearest standard rate not above it.

#include <termios.h>

#include <atomic>
#include <string>

#include "platform/line.h"
#include "platform/modem_results.h"

namespace corvane {

// The device for COM1..COM4: /dev/ttyS0..3, unless CORVANE_COM1..4 names
// another one. Empty for a port number outside 1..4.
std::string ComPortDevice(int port);

struct StandardRate {
  unsigned bitsPerSecond;
  speed_t code;
};
// The largest standard rate (50 to 230400) not above bitsPerSecond; 50 for
// anything lower.
StandardRate StandardRateAtMost(unsigned bitsPerSecond);

// Puts data bits, parity and stop bits into t. Space parity is stick parity
// even (CMSPAR), mark parity stick parity odd (CMSPAR|PARODD).
void ApplyLineFormat(struct termios& t, const LineFormat& format);

class SerialLine : public Line {
 public:
  explicit SerialLine(std::string devicePath);
  ~SerialLine() override;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  std::string Open() override;
  // Async-signal-safe: no allocation, only system calls. Waits at most a
  // fraction of a second for queued output, then discards the rest.
  void Close() override;
  bool IsOpen() const override { return fd_.load() >= 0; }

  std::size_t Read(std::span<std::uint8_t> into) override;
  std::size_t Write(std::span<const std::uint8_t> bytes) override;

  bool Carrier() override;
  void SetDtr(bool on) override;
  void SetSpeed(unsigned bitsPerSecond) override;
  void SetFormat(const LineFormat& format) override;

  // -1 once the device hung up, so a dead device cannot keep a wait awake.
  int ReadFd() const override;
  std::string Describe() const override { return path_; }
  std::string LossReason() const override;
  bool Dropped() const override { return hungUp_; }
  // Drops DTR (a modem hangs up) and takes the device as hung up.
  void Drop(std::string reason) override;

  // The device reported a hang-up (read gave end of file or EIO).
  bool HungUp() const { return hungUp_; }
  // TIOCMGET works on the device: DTR and the carrier are real.
  bool HasModemLines() const { return hasModemLines_; }

 private:
  void MarkHungUp() { hungUp_ = true; }

  std::string path_;
  std::atomic<int> fd_{-1};
  struct termios saved_ {};
  int savedModemLines_ = 0;
  bool hasModemLines_ = false;
  bool hungUp_ = false;
  std::string dropReason_;  // why the program gave the device up
  ModemResults results_;  // the carrier of a device without modem lines
};

}  // namespace corvane
