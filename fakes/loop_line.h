#pragma once
// A line wired to a peer in the same process: what the terminal writes is
// collected (and offered to the peer), what the peer queues is read by the
// terminal. Used by tests and by the in-process practice game.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line.h"

namespace corvane {

class LoopLine : public Line {
 public:
  std::string Open() override;
  std::string StartOpen() override;
  bool Opening() const override { return opening_; }
  std::string ContinueOpen() override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  std::size_t Read(std::span<std::uint8_t> into) override;
  std::size_t Write(std::span<const std::uint8_t> bytes) override;
  bool Carrier() override { return open_ && carrier; }
  void SetDtr(bool on) override { dtr = on; }
  void SetSpeed(unsigned bitsPerSecond) override { speed = bitsPerSecond; }
  void SetFormat(const LineFormat& f) override { format = f; }
  int ReadFd() const override { return -1; }
  std::string Describe() const override { return describe; }
  std::string LossReason() const override { return lossReason; }
  bool Dropped() const override { return open_ && dropped; }
  // Carrier and line go, as a far end that leaves; the reason is told.
  void Drop(std::string reason) override;
  std::optional<bool> PeerEchoes() const override { return peerEchoes; }

  // Peer side.
  void Queue(std::string_view bytes);
  void Queue(std::uint8_t byte) { incoming.push_back(byte); }
  std::string TakeSent();  // everything written so far, then cleared

  std::deque<std::uint8_t> incoming;  // peer -> terminal
  std::string sent;                   // terminal -> peer
  // Called with each chunk the terminal writes (the peer may queue a reply).
  std::function<void(std::string_view)> onWrite;
  // Called before every read (a scripted peer may queue bytes by time).
  std::function<void()> beforeRead;

  std::string openError;  // non-empty: Open fails with it
  // An open that takes time, as a connect does: StartOpen leaves the line
  // opening for this many ContinueOpen calls (-1: for ever), after which
  // it opens, or fails with lateOpenError when that is set.
  int pendingPolls = 0;
  std::string lateOpenError;
  std::string describe = "loop";
  std::string lossReason;
  std::optional<bool> peerEchoes;
  std::size_t writeRoom = SIZE_MAX;  // bytes Write may take before it is full
  bool carrier = true;
  bool dropped = false;  // the line ended by itself (with carrier false)
  bool dtr = false;
  unsigned speed = 0;
  LineFormat format;
  int opens = 0;
  int closes = 0;

 private:
  bool open_ = false;
  bool opening_ = false;
  int pollsLeft_ = 0;
};

}  // namespace corvane
