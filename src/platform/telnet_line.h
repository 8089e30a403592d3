#pragma once
// The line as a telnet connection, the way today's players reach the game.
// Carrier means connected; dropping DTR hangs up, as it made the modem do.
//
// Negotiation: BINARY both ways, TTYPE (answered "ANSI"), NAWS (80x24) are
// offered at once, and the server is asked to ECHO; the server's ECHO and
// SGA are accepted; everything else is refused. Until the server agrees to
// BINARY the stream is NVT text: a NUL after a received CR is dropped and
// a sent CR gets its NUL.
//
// Echo: the server's answer about ECHO says whether it echoes what is
// typed. A server that sends data before saying anything about it does
// not echo.
//
// Subnegotiations: libtelnet reads the payload of only those for an option
// agreed on this connection (the terminal type); any other reaches it
// with an inert option number, and a start of compression (MCCP), which
// we never agree to and which would let a few bytes become megabytes,
// ends the connection as a protocol error.
//
// Memory is bounded whatever the server does: what we send waits in one
// queue that Write keeps to kOutgoingLimit; the answers libtelnet makes to
// the server's requests go there too, and once the queue holds
// kReadHoldLimit bytes nothing more is read from the server until it has
// taken some (TCP then holds the server back). Received data is decoded
// one socket read at a time.

#include <atomic>
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line.h"
#include "platform/telnet_gate.h"
#include "platform/tcp_connector.h"

struct telnet_t;
union telnet_event_t;

namespace corvane {

constexpr int kTelnetDefaultPort = 23;
constexpr int kTelnetConnectTimeoutMs = 10'000;

// Wire bytes Write lets pile up before it takes no more.
constexpr std::size_t kOutgoingLimit = 16 * 1024;
// Queued wire bytes past which the server is not read from.
constexpr std::size_t kReadHoldLimit = 32 * 1024;
// One read from the socket; its answers add at most a few times its size.
constexpr std::size_t kTelnetReadChunk = 4096;
// The most the send queue can ever hold: the hold limit, plus the answers
// to one read (every 3-byte request can draw a 3-byte answer and a 9-byte
// window size).
constexpr std::size_t kTelnetQueueBound = kReadHoldLimit + 4 * kTelnetReadChunk;

// Splits "HOST", "HOST:PORT", "[v6]" or "[v6]:PORT" (a bare IPv6 address
// with no brackets is all host). False for an empty host, a port that is
// not a number in 1..65535, or a malformed bracket.
bool ParseTelnetTarget(std::string_view target, std::string& host, int& port);

class TelnetLine : public Line {
 public:
  // Takes "HOST[:PORT]"; a target ParseTelnetTarget refuses makes Open
  // fail with a message saying so.
  explicit TelnetLine(std::string_view target);
  ~TelnetLine() override;
  TelnetLine(const TelnetLine&) = delete;
  TelnetLine& operator=(const TelnetLine&) = delete;

  // Connects within kTelnetConnectTimeoutMs; the system's reason on
  // failure ("Connection refused").
  std::string Open() override;
  // The same without blocking; the caller keeps the time.
  std::string StartOpen() override;
  bool Opening() const override;
  std::string ContinueOpen() override;
  WaitSource OpenWaitSource() const override { return connector_.Source(); }
  // Speaks telnet on a socket that is already connected (the line owns it
  // from now on): what opening does once connected.
  std::string OpenOn(int fd);
  // Async-signal-safe: a last try to send what is queued, then close().
  void Close() override;
  bool IsOpen() const override { return open_; }

  std::size_t Read(std::span<std::uint8_t> into) override;
  std::size_t Write(std::span<const std::uint8_t> bytes) override;

  bool Carrier() override { return socket_.load() >= 0; }
  void SetDtr(bool on) override;
  void SetSpeed(unsigned) override {}
  void SetFormat(const LineFormat&) override {}

  // -1 once the connection is gone.
  int ReadFd() const override { return socket_.load(); }
  bool WantsWritable() const override;
  bool WantsReadable() const override;
  std::string Describe() const override;

  // Why the connection ended ("" while connected or after a plain end).
  const std::string& DropReason() const { return dropReason_; }
  std::string LossReason() const override;
  bool Dropped() const override { return open_ && socket_.load() < 0 && !hungUpHere_; }
  void Drop(std::string reason) override;
  std::optional<bool> PeerEchoes() const override;

  // Wire bytes waiting for the server to take them, and decoded data
  // waiting for Read: both stay bounded (tests).
  std::size_t QueuedForSend() const { return outgoing_.size() - outgoingPos_; }
  std::size_t QueuedReceived() const { return incoming_.size() - incomingPos_; }

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void HandleEvent(const telnet_event_t& event);
  void TakeData(const char* bytes, std::size_t size);
  // Hands one socket read to libtelnet through the gate.
  void Decode(std::span<std::uint8_t> bytes);
  bool Agreed(std::uint8_t option) const { return weDo_[option] || theyDo_[option]; }
  std::size_t TakePending(std::span<std::uint8_t> into);
  void SendData(std::span<const std::uint8_t> bytes);
  void FlushOutgoing();
  void HangUp(int error);
  void HangUp(std::string reason);

  std::string host_;
  int port_ = kTelnetDefaultPort;
  bool valid_ = false;

  TcpConnector connector_;
  std::atomic<int> socket_{-1};
  bool open_ = false;
  telnet_t* telnet_ = nullptr;

  std::vector<std::uint8_t> incoming_;  // decoded data not yet read
  std::size_t incomingPos_ = 0;
  std::vector<std::uint8_t> outgoing_;  // wire bytes the socket did not take
  std::size_t outgoingPos_ = 0;

  TelnetGate gate_;
  std::bitset<256> weDo_;    // options enabled on our side
  std::bitset<256> theyDo_;  // options enabled on the server's side
  bool remoteBinary_ = false;  // the server sends 8-bit data
  bool localBinary_ = false;   // we may send 8-bit data
  bool lastWasCr_ = false;     // NVT: the previous data byte was a CR
  bool echoKnown_ = false;     // the server said whether it echoes, or spoke first
  bool serverEchoes_ = false;
  bool hungUpHere_ = false;    // the program hung up (DTR dropped)
  std::string dropReason_;
};

}  // namespace corvane
