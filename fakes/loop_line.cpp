/*
 * Fakes a line whose whole state sits in public fields a test sets and reads: Open fails with
 * openError, a slow open counts ContinueOpen polls down, Read drains the incoming queue, and Write
 * collects into sent up to writeRoom bytes. Open and Close count themselves in opens and closes.
 */
#include "fakes/loop_line.h"

#include <algorithm>

namespace corvane {

std::string LoopLine::Open() {
  if (!openError.empty()) return openError;
  open_ = true;
  ++opens;
  return {};
}

// With pendingPolls 2, StartOpen sets pollsLeft_ to 2; ContinueOpen returns empty while still
// opening on the first two calls, and opens on the third.
std::string LoopLine::StartOpen() {
  if (pendingPolls == 0 || !openError.empty()) return Open();
  opening_ = true;
  pollsLeft_ = pendingPolls;
  return {};
}

std::string LoopLine::ContinueOpen() {
  // With pendingPolls -1 the count starts below zero, so every call returns here and the line
  // stays opening until Close.
  if (!opening_ || pollsLeft_ < 0) return {};
  if (pollsLeft_-- > 0) return {};
  opening_ = false;
  if (!lateOpenError.empty()) return lateOpenError;
  return Open();
}

void LoopLine::Close() {
  opening_ = false;
  if (!open_) return;
  open_ = false;
  ++closes;
}

std::size_t LoopLine::Read(std::span<std::uint8_t> into) {
  if (!open_) return 0;
  // The hook runs before the count is taken, so bytes it queues are read in this same call.
  if (beforeRead) beforeRead();
  std::size_t n = std::min(into.size(), incoming.size());
  for (std::size_t i = 0; i < n; ++i) {
    into[i] = incoming.front();
    incoming.pop_front();
  }
  return n;
}

std::size_t LoopLine::Write(std::span<const std::uint8_t> bytes) {
  if (!open_) return 0;
  std::size_t n = std::min(bytes.size(), writeRoom);
  // SIZE_MAX stands for unlimited room and is never decreased.
  if (writeRoom != SIZE_MAX) writeRoom -= n;
  std::string_view chunk(reinterpret_cast<const char*>(bytes.data()), n);
  sent.append(chunk);
  if (onWrite && n > 0) onWrite(chunk);
  return n;
}

// open_ stays set, so Carrier turns false and Dropped true only while the line is open.
void LoopLine::Drop(std::string reason) {
  carrier = false;
  dropped = true;
  lossReason = std::move(reason);
}

void LoopLine::Queue(std::string_view bytes) {
  for (char c : bytes) incoming.push_back(static_cast<std::uint8_t>(c));
}

std::string LoopLine::TakeSent() {
  std::string out;
  out.swap(sent);
  return out;
}

}  // namespace corvane
