// Arbitrary bytes from a telnet server: negotiation, subnegotiation,
// compression markers, data. The line reads them through a socket pair
// while it also sends; its queues stay within their bounds, it never hands
// over more data than arrived, and it ends when the server does.
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz_support.h"
#include "platform/telnet_line.h"

namespace {

constexpr const char* kTarget = "telnet";

void Check(const corvane::TelnetLine& line) {
  if (line.QueuedForSend() > corvane::kTelnetQueueBound)
    corvane::fuzz::Fail(kTarget, "the send queue grew past its bound");
  if (line.QueuedReceived() > corvane::kTelnetReadChunk)
    corvane::fuzz::Fail(kTarget, "received data piled up");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    corvane::fuzz::Fail(kTarget, "no socket pair");
  const int server = fds[1];
  corvane::TelnetLine line("fuzz");
  if (!line.OpenOn(fds[0]).empty()) corvane::fuzz::Fail(kTarget, "OpenOn failed");

  // The server says everything, then closes its side for sending.
  std::size_t sent = 0;
  while (sent < size) {
    ssize_t n = ::send(server, data + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(server, SHUT_WR);

  static constexpr std::string_view kTyped = "Tw\r\xff\r\nq\r";
  std::size_t delivered = 0;
  for (int round = 0; round < 100000 && line.Carrier(); ++round) {
    std::array<std::uint8_t, 512> chunk;
    delivered += line.Read(chunk);
    Check(line);
    if (round % 8 == 0)
      line.Write(std::span(reinterpret_cast<const std::uint8_t*>(kTyped.data()), kTyped.size()));
    Check(line);
    // The server takes whatever the line answered.
    std::array<char, 4096> sink;
    while (::recv(server, sink.data(), sink.size(), MSG_DONTWAIT) > 0) {
    }
  }
  if (line.Carrier()) corvane::fuzz::Fail(kTarget, "the line outlived the server");
  if (delivered > sent) corvane::fuzz::Fail(kTarget, "more data than the server sent");
  line.Close();
  ::close(server);
  return 0;
}
