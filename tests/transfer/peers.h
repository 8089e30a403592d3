#pragma once
// Scripted far ends for the transfer tests: a sender and a receiver that
// speak XMODEM/YMODEM through a LoopLine, answer at once (no virtual time
// passes) and let a test bend any step.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/loop_line.h"
#include "fakes/virtual_clock.h"

namespace corvane::testing {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(std::string_view text);
// Deterministic data of n bytes.
Bytes Pattern(std::size_t n, unsigned seed = 1);
// An XMODEM block as it goes on the wire.
Bytes WireBlock(std::uint8_t number, const Bytes& data, bool crc);

// One file of a batch, as a sender offers it.
struct PeerFile {
  std::string headerText;  // name, NUL, size... (empty: XMODEM, no header)
  Bytes data;
};

// A sender: waits for "C" or NAK, then sends its blocks, resends on NAK,
// moves on on ACK, ends each file with EOT and, in a batch, with headers.
class PeerSender {
 public:
  PeerSender(LoopLine& line, VirtualClock& clock);

  std::vector<PeerFile> files;
  bool batch = false;          // header blocks and the final empty one
  std::size_t blockLength = 128;
  bool ignoreCrcRequest = false;  // answers only NAK (an old checksum sender)
  int acksToLose = 0;             // ACKs that never reach the sender
  // May change a packet before it goes out (index counts every send);
  // return false to send nothing this time.
  std::function<bool(int sendIndex, Bytes& packet)> tamper;

  // What happened, for the test.
  std::vector<std::int64_t> requestTimes;  // when each "C" or NAK arrived
  std::string received;                    // every byte the terminal sent
  int blocksSent = 0;
  int eotsSent = 0;
  bool finished = false;
  bool crc = true;

 private:
  void OnByte(std::uint8_t b);
  void SendCurrent();
  void Emit(const Bytes& packet);
  Bytes PacketFor(std::size_t fileIndex, long blockIndex) const;
  long BlockCount(std::size_t fileIndex) const;

  LoopLine& line_;
  VirtualClock& clock_;
  enum class State { WaitStart, WaitAck, WaitEotAck, WaitNextStart, Done } state_ = State::WaitStart;
  std::size_t file_ = 0;
  long block_ = 0;  // 0: header block (batch)
  bool started_ = false;
  int sendIndex_ = 0;
};

// A receiver that collects the blocks the terminal sends and answers each
// as `answer` says (ACK by default).
class PeerReceiver {
 public:
  explicit PeerReceiver(LoopLine& line);

  struct Packet {
    std::uint8_t first;  // SOH, STX or EOT
    std::uint8_t number = 0;
    Bytes data;
    bool checkRight = false;
  };
  bool crc = true;
  // Answer to the n-th packet (0-based), EOT included; nothing: ACK.
  std::function<std::optional<Bytes>(int index, const Packet& p)> answer;

  std::vector<Packet> packets;
  // Data of the good data blocks, in order, duplicates dropped by number.
  Bytes Data() const;

 private:
  void OnBytes(std::string_view chunk);
  LoopLine& line_;
  Bytes pending_;
};

}  // namespace corvane::testing
