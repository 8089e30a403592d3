#pragma once
// Where an SSH connection goes: "USER@HOST[:PORT]", as the command line
// and the dialing directory write it (the directory with "ssh://" before).

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

constexpr int kSshDefaultPort = 22;
constexpr std::string_view kSshScheme = "ssh://";

struct SshTarget {
  std::string user;
  std::string host;
  int port = kSshDefaultPort;
};

// Splits "USER@HOST[:PORT]"; the host part is read as a telnet host is
// ("[v6]:PORT" too). The user runs to the last '@', so a user name may
// hold one. Nothing for an empty user or host, a bad port, or a control
// character in the user name.
std::optional<SshTarget> ParseSshTarget(std::string_view text);

// "ssh://user@host:port" (an IPv6 host in brackets): one spelling per
// place, as the dialer passes it on.
std::string SshAddress(const SshTarget& target);

// "ssh://USER@HOST[:PORT]" back to its target; nothing for anything else.
std::optional<SshTarget> SshAddressTarget(std::string_view address);

bool IsSshAddress(std::string_view text);

}  // namespace corvane
