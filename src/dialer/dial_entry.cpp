/*
 * Classifies a directory number as a modem, telnet or SSH number and reduces telnet addresses to
 * one written form, "host:port", so that entries and command-line hosts can be matched. SSH
 * addresses go through the SshTarget helpers, telnet ones through ParseTelnetTarget.
 */
#include "dialer/dial_entry.h"

#include <algorithm>

#include "platform/ssh_target.h"
#include "platform/telnet_line.h"
#include "screen/words.h"

namespace corvane {
namespace {

constexpr std::string_view kScheme = "telnet://";

bool HasScheme(std::string_view number) { return MatchesPrefix(number, kScheme); }

// A host that holds a colon is an IPv6 address and is bracketed again: "::1" with port 23 gives
// "[::1]:23".
std::string Canonical(const std::string& host, int port) {
  std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return shown + ":" + std::to_string(port);
}

// Folds case for ASCII letters only, whatever the locale.
char Folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool LooksLikeTelnet(std::string_view number) {
  return HasScheme(number) || IsSshAddress(number) || number.find(':') != std::string_view::npos;
}

std::optional<std::string> TelnetTargetOf(std::string_view number) {
  if (IsSshAddress(number)) {
    std::optional<SshTarget> target = SshAddressTarget(number);
    if (!target) return std::nullopt;
    return SshAddress(*target);
  }
  std::string_view address;
  if (HasScheme(number)) {
    address = number.substr(kScheme.size());
    if (!address.empty() && address.back() == '/') address.remove_suffix(1);
  } else {
    // "host:port" needs its port, so that a bare IPv6 address or a stray
    // colon is not taken for one.
    const std::size_t colon = number.rfind(':');
    const bool bracketed = !number.empty() && number.front() == '[';
    if (colon == std::string_view::npos) return std::nullopt;
    // Without brackets only one colon is allowed, so "fe80::1" is refused.
    if (!bracketed && number.find(':') != colon) return std::nullopt;
    // With brackets the last colon must follow the closing bracket: "[::1]:23" passes, "[::1]" is
    // refused.
    if (bracketed && (colon == 0 || number[colon - 1] != ']')) return std::nullopt;
    address = number;
  }
  std::string host;
  int port = 0;
  if (!ParseTelnetTarget(address, host, port)) return std::nullopt;
  return Canonical(host, port);
}

bool SameTelnetTarget(std::string_view a, std::string_view b) {
  if (IsSshAddress(a) || IsSshAddress(b)) {
    std::optional<SshTarget> x = SshAddressTarget(a);
    std::optional<SshTarget> y = SshAddressTarget(b);
    // SSH addresses match only when user and port are equal and the hosts are equal regardless of
    // case; an address that does not parse matches nothing.
    return x && y && x->user == y->user && x->port == y->port && x->host.size() == y->host.size() &&
           std::equal(x->host.begin(), x->host.end(), y->host.begin(),
                      [](char p, char q) { return Folded(p) == Folded(q); });
  }
  std::string hostA, hostB;
  int portA = 0, portB = 0;
  if (!ParseTelnetTarget(a, hostA, portA) || !ParseTelnetTarget(b, hostB, portB)) return false;
  return portA == portB && hostA.size() == hostB.size() &&
         std::equal(hostA.begin(), hostA.end(), hostB.begin(),
                    [](char x, char y) { return Folded(x) == Folded(y); });
}

}  // namespace corvane
