#pragma once
// libtelnet reads the payload of some subnegotiations itself (terminal
// type, environment, MSSP, ZMP, compression) and trusts what it is given:
// its MSSP reader runs one byte past its buffer when the payload fills the
// buffer exactly. A server may send any subnegotiation, asked or not, so
// the line looks at each one before libtelnet does: the gate follows the
// framing of the received stream exactly as libtelnet does and stops at
// the option byte of every subnegotiation, where the line chooses what
// libtelnet is given in its place.

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane {

// No telnet option has this number: libtelnet reads no payload for it and
// only reports it, which the line ignores.
constexpr std::uint8_t kInertTelnetOption = 0xFE;

class TelnetGate {
 public:
  // How many of the bytes come before the option byte of the next
  // subnegotiation: all of them when none starts among them. The framing
  // is followed through the bytes counted.
  std::size_t Pass(std::span<const std::uint8_t> bytes);
  // The option byte (whichever libtelnet is given) of the subnegotiation
  // that Pass stopped at; the bytes after it are passed on again.
  void TakeOption(std::uint8_t option);
  void Reset() { *this = TelnetGate{}; }

 private:
  enum class State { Data, Iac, Negotiation, Option, Payload, PayloadIac };
  void Step(std::uint8_t b);
  void Buffer();

  State state_ = State::Data;
  std::size_t buffered_ = 0;  // payload bytes libtelnet holds for it
};

}  // namespace corvane
