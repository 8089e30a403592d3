/*
 * Parses SSH addresses of the form USER@HOST[:PORT], with an optional scheme prefix compared
 * without regard to case, into an SshTarget, and formats a target back into an address. The telnet
 * parser reads the host and port; ParseSshTarget only decides whether a port was written, so that
 * SSH's default port replaces telnet's.
 */
#include "platform/ssh_target.h"

#include <algorithm>

#include "platform/telnet_line.h"

namespace corvane {
namespace {

// Refuses space, control characters and DEL; bytes above 0x7F are allowed.
bool IsUserChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > ' ' && u != 0x7F;
}

char Folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<SshTarget> ParseSshTarget(std::string_view text) {
  // The last @ splits the user from the host, so a user name may itself contain @; an empty user
  // is refused.
  const std::size_t at = text.rfind('@');
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  std::string_view user = text.substr(0, at);
  if (!std::all_of(user.begin(), user.end(), IsUserChar)) return std::nullopt;
  SshTarget target;
  int port = 0;
  std::string_view place = text.substr(at + 1);
  if (!ParseTelnetTarget(place, target.host, port)) return std::nullopt;
  // The telnet parser fills in telnet's port when none is written.
  const bool portWritten = place.size() > 0 && place.back() != ']' &&
                           place.find(':') != std::string_view::npos &&
                           (place.front() == '[' || place.find(':') == place.rfind(':'));
  // Example: "h:2222" has one colon, so 2222 is kept. "[::1]" ends in ], and a bare "::1" has
  // several colons, so both get kSshDefaultPort.
  target.port = portWritten ? port : kSshDefaultPort;
  target.user.assign(user);
  return target;
}

std::string SshAddress(const SshTarget& target) {
  // A host that contains a colon is put in brackets, and the port is always written.
  std::string host = target.host.find(':') != std::string::npos ? "[" + target.host + "]" : target.host;
  return std::string(kSshScheme) + target.user + "@" + host + ":" + std::to_string(target.port);
}

bool IsSshAddress(std::string_view text) {
  if (text.size() < kSshScheme.size()) return false;
  return std::equal(kSshScheme.begin(), kSshScheme.end(), text.begin(),
                    [](char a, char b) { return Folded(a) == Folded(b); });
}

std::optional<SshTarget> SshAddressTarget(std::string_view address) {
  if (!IsSshAddress(address)) return std::nullopt;
  address.remove_prefix(kSshScheme.size());
  // A single trailing slash is dropped.
  if (!address.empty() && address.back() == '/') address.remove_suffix(1);
  return ParseSshTarget(address);
}

}  // namespace corvane
