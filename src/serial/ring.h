#pragma once
// A fixed ring of bytes with one producer and one consumer. The receive
// ring holds 4096, the send ring 255; both drop nothing silently: Push
// reports a full ring and the caller applies its overflow rule.

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvane {

template <std::size_t N>
struct Ring {
  std::array<std::uint8_t, N> slots{};
  std::size_t read = 0;
  std::size_t write = 0;
  std::size_t count = 0;

  static constexpr std::size_t capacity = N;

  bool Push(std::uint8_t b) {
    if (count >= N) return false;
    slots[write] = b;
    write = (write + 1) % N;
    ++count;
    return true;
  }
  bool Pop(std::uint8_t& b) {
    if (count == 0) return false;
    b = slots[read];
    read = (read + 1) % N;
    --count;
    return true;
  }
  // The longest run of queued bytes that lies in one piece.
  std::size_t ContiguousQueued() const {
    if (count == 0) return 0;
    return read + count <= N ? count : N - read;
  }
  // The longest run of free slots in one piece, from write on: a reader
  // may fill it in place and Commit what it stored.
  std::size_t ContiguousFree() const {
    if (count >= N) return 0;
    return write < read ? read - write : N - write;
  }
  void Commit(std::size_t n) {
    write = (write + n) % N;
    count += n;
  }
  void Drop(std::size_t n) {
    read = (read + n) % N;
    count -= n;
  }
  void Reset() { read = write = count = 0; }
  bool Empty() const { return count == 0; }
  bool Full() const { return count >= N; }
};

constexpr std::size_t kReceiveRingSize = 4096;
constexpr std::size_t kSendRingSize = 255;

}  // namespace corvane
