#pragma once
// The communication line as the serial driver sees it: a serial device,
// a telnet connection or, in tests, a loop wired to a peer in-process.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace corvane {

enum class Parity { None, Even, Odd, Space, Mark };

struct LineFormat {
  int dataBits = 8;
  Parity parity = Parity::None;
  int stopBits = 1;
};

class Line {
 public:
  virtual ~Line() = default;

  // Opens the device or connection. Returns an empty string on success,
  // else the system's reason ("No such file or directory").
  virtual std::string Open() = 0;
  // Puts back everything Open changed (termios, DTR) and releases the fd.
  // Safe to call twice and from the exit chain.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Never block. Read returns how many bytes were stored (0: none waiting,
  // or the line dropped). Write returns how many bytes were taken.
  virtual std::size_t Read(std::span<std::uint8_t> into) = 0;
  virtual std::size_t Write(std::span<const std::uint8_t> bytes) = 0;

  virtual bool Carrier() = 0;
  virtual void SetDtr(bool on) = 0;
  virtual void SetSpeed(unsigned bitsPerSecond) = 0;
  virtual void SetFormat(const LineFormat& format) = 0;

  // A descriptor that becomes readable when bytes arrive (-1: none, the
  // line is polled). WantsWritable: bytes wait in a buffer of the line's own.
  virtual int ReadFd() const = 0;
  virtual bool WantsWritable() const { return false; }
  // False while the line takes nothing from its descriptor (its own
  // buffers are full): a wait for readability would then wake at once.
  virtual bool WantsReadable() const { return true; }

  // "/dev/ttyS0" or "bbs.example.org:23", for messages.
  virtual std::string Describe() const = 0;
};

}  // namespace corvane
