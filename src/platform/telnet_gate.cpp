#include "platform/telnet_gate.h"

#include <libtelnet.h>

namespace corvane {
namespace {

// libtelnet's largest subnegotiation buffer: a payload byte beyond it is
// dropped and the subnegotiation abandoned (libtelnet goes back to data).
constexpr std::size_t kLibtelnetPayloadLimit = 16384;

}  // namespace

std::size_t TelnetGate::Pass(std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (state_ == State::Option) return i;
    Step(bytes[i]);
  }
  return bytes.size();
}

void TelnetGate::TakeOption(std::uint8_t) {
  buffered_ = 0;
  state_ = State::Payload;
}

void TelnetGate::Buffer() {
  if (buffered_ == kLibtelnetPayloadLimit) {
    state_ = State::Data;
    return;
  }
  ++buffered_;
  state_ = State::Payload;
}

// The states and moves of libtelnet 0.21's own reader (no NVT line-end
// translation: the line does not ask for it).
void TelnetGate::Step(std::uint8_t b) {
  switch (state_) {
    case State::Data:
      if (b == TELNET_IAC) state_ = State::Iac;
      return;
    case State::Iac:
      if (b == TELNET_SB)
        state_ = State::Option;
      else if (b == TELNET_WILL || b == TELNET_WONT || b == TELNET_DO || b == TELNET_DONT)
        state_ = State::Negotiation;
      else
        state_ = State::Data;
      return;
    case State::Negotiation:
      state_ = State::Data;
      return;
    case State::Option:
      TakeOption(b);
      return;
    case State::Payload:
      if (b == TELNET_IAC)
        state_ = State::PayloadIac;
      else
        Buffer();
      return;
    case State::PayloadIac:
      if (b == TELNET_SE) {
        state_ = State::Data;
      } else if (b == TELNET_IAC) {
        Buffer();
      } else {
        // Any other command ends the subnegotiation and is read as one.
        state_ = State::Iac;
        Step(b);
      }
      return;
  }
}

}  // namespace corvane
