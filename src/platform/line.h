#pragma once
// The communication line as the serial driver sees it: a serial device,
// a telnet connection or, in tests, a loop wired to a peer in-process.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/clock.h"

namespace corvane {

enum class Parity { None, Even, Odd, Space, Mark };

// Something the line needs the player to settle while it opens: a host
// key to trust, a password, a passphrase.
struct LineQuestion {
  std::string text;
  bool secret = false;  // typed without being shown
  bool yesNo = false;   // answered Y or N ("y"/"n")
};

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
  // Opening may take a while (a telnet connect). StartOpen begins it
  // without blocking: "" when the line is open or on its way, else the
  // reason. While Opening(), ContinueOpen moves it on without blocking and
  // gives the reason once it has failed; OpenWaitSource is what to wait
  // on meanwhile. Close gives up an open under way. Lines that open at
  // once keep these defaults.
  virtual std::string StartOpen() { return Open(); }
  virtual bool Opening() const { return false; }
  virtual std::string ContinueOpen() { return {}; }
  virtual WaitSource OpenWaitSource() const { return {}; }
  // While opening, a question waiting for the player; the open goes no
  // further until Answer gives the answer (nothing: the player gave up,
  // and the open fails).
  virtual std::optional<LineQuestion> Question() const { return std::nullopt; }
  virtual void Answer(std::optional<std::string> answer) {}
  // A line of news about the open the player should see ("host key
  // saved to KNOWN_HOSTS"), each given once; "" when there is none.
  virtual std::string TakeNote() { return {}; }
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
  // True while the far end takes nothing more although the descriptor is
  // writable (an SSH channel's window is shut): a wait for writability
  // would wake at once, again and again. What opens it again arrives to
  // be read, so the wait is for readability instead.
  virtual bool WriteHeldBack() const { return false; }

  // "/dev/ttyS0" or "bbs.example.org:23", for messages.
  virtual std::string Describe() const = 0;
  // Why the carrier went, for the line that tells the player ("the remote
  // host closed the connection"); "" when the line cannot tell.
  virtual std::string LossReason() const { return {}; }
  // True once the connection ended by itself (the far end left, the
  // device went, a send could not complete) rather than by the program's
  // hang-up: a loss even when no carrier was ever seen to go, as when a
  // connection drops before anyone looked.
  virtual bool Dropped() const { return false; }
  // Ends the connection because the program gave up on it (a send that
  // could not complete); LossReason says why from then on. A line that
  // cannot end its connection (a test's pipe) keeps this default; the
  // driver stops handing it bytes all the same.
  virtual void Drop(std::string /*reason*/) {}
  // Whether the far end echoes what is sent (telnet's ECHO option), once
  // it is known; nothing on lines that cannot tell.
  virtual std::optional<bool> PeerEchoes() const { return std::nullopt; }
};

}  // namespace corvane
