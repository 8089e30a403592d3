#pragma once
// The carrier as a modem's result lines tell it, for a serial line without
// modem-status wires (a pseudo-terminal, some USB adapters): absent until
// a CONNECT line, present until a NO CARRIER line. Only whole lines count,
// written as a Hayes modem writes them (upper case, a line of their own),
// so the game's own text does not move it.

#include <cstdint>
#include <span>
#include <string>

namespace corvane {

class ModemResults {
 public:
  // Looks at received bytes in order.
  void Take(std::span<const std::uint8_t> bytes);
  bool Carrier() const { return carrier_; }
  // The last word about the carrier was NO CARRIER.
  bool SaidNoCarrier() const { return saidNoCarrier_; }
  // Back to the start: no carrier, nothing said.
  void Reset();

 private:
  void EndLine();

  std::string line_;
  bool overlong_ = false;
  bool carrier_ = false;
  bool saidNoCarrier_ = false;
};

}  // namespace corvane
