// The gate against libtelnet itself: fed streams dense in telnet commands,
// cut anywhere, libtelnet reports every subnegotiation with the option the
// gate chose for it, never one it read past the gate.
#include "platform/telnet_gate.h"

#include <gtest/gtest.h>
#include <libtelnet.h>

#include <random>
#include <string>
#include <vector>

namespace corvane {
namespace {

struct Reported {
  std::vector<int> options;  // of each subnegotiation libtelnet reported
  std::string data;
};

void Record(telnet_t*, telnet_event_t* event, void* out) {
  auto& r = *static_cast<Reported*>(out);
  if (event->type == TELNET_EV_SUBNEGOTIATION) r.options.push_back(event->sub.telopt);
  if (event->type == TELNET_EV_DATA) r.data.append(event->data.buffer, event->data.size);
}

// Feeds the stream in pieces of the given sizes, every option byte of a
// subnegotiation replaced by the inert one, as the line does.
Reported ThroughTheGate(std::vector<std::uint8_t> stream, std::size_t piece) {
  static const telnet_telopt_t kNone[] = {{-1, 0, 0}};
  Reported r;
  telnet_t* telnet = telnet_init(kNone, Record, 0, &r);
  TelnetGate gate;
  std::span<std::uint8_t> rest(stream);
  while (!rest.empty()) {
    std::span<std::uint8_t> part = rest.first(std::min(piece, rest.size()));
    rest = rest.subspan(part.size());
    while (!part.empty()) {
      const std::size_t plain = gate.Pass(part);
      telnet_recv(telnet, reinterpret_cast<const char*>(part.data()), plain);
      part = part.subspan(plain);
      if (part.empty()) break;
      part.front() = kInertTelnetOption;
      gate.TakeOption(part.front());
      telnet_recv(telnet, reinterpret_cast<const char*>(part.data()), 1);
      part = part.subspan(1);
    }
  }
  telnet_free(telnet);
  return r;
}

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(TelnetGate, EverySubnegotiationLibtelnetSeesCarriesTheGatesOption) {
  // Mostly the bytes that steer the framing: IAC, SB, SE, WILL..DONT and
  // a few options and letters.
  const std::uint8_t kAlphabet[] = {255, 255, 255, 250, 250, 240, 240, 251, 252, 253, 254,
                                    24, 70, 86, 'a', 'b', 0, 13};
  std::mt19937 random(2002);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> stream(1 + random() % 400);
    for (auto& b : stream) b = kAlphabet[random() % sizeof kAlphabet];
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, stream.size()}) {
      Reported r = ThroughTheGate(stream, piece);
      for (int option : r.options) ASSERT_EQ(option, kInertTelnetOption) << "round " << round;
    }
  }
}

TEST(TelnetGate, FollowsPayloadsToLibtelnetsLimitAndPast) {
  // libtelnet drops a payload that outgrows its largest buffer and reads
  // on as data; a subnegotiation starting after that is still caught.
  for (std::size_t size : {16383u, 16384u, 16385u, 20000u}) {
    std::string stream = "\xFF\xFA\x46" + std::string(size, 'v') + "\xFF\xF0" + "text" +
                         "\xFF\xFA\x18\x01\xFF\xF0";
    Reported r = ThroughTheGate(Bytes(stream), 4096);
    ASSERT_FALSE(r.options.empty()) << size;
    for (int option : r.options) EXPECT_EQ(option, kInertTelnetOption) << size;
  }
}

TEST(TelnetGate, AnOptionNumberedLikeACommandIsNoCommand) {
  // IAC WILL SB: SB is the option here, and what follows is data.
  TelnetGate gate;
  const auto stream = Bytes("\xFF\xFB\xFA" "abc\xFF\xFA\x18");
  EXPECT_EQ(gate.Pass(stream), stream.size() - 1);
}

}  // namespace
}  // namespace corvane
