#pragma once
// What a directory entry's number stands for: a telephone number for the
// modem, a telnet address or an SSH one. A telnet address is written
// "telnet://host[:port]" or "host:port", an SSH address
// "ssh://user@host[:port]"; a modem's number never holds a colon, so old
// directories read as before.

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The address ("host:port", as TelnetLine takes it, or
// "ssh://user@host:port") a number stands for; nothing for a modem's
// number or a malformed address.
std::optional<std::string> TelnetTargetOf(std::string_view number);

// True when the number is written as a telnet or SSH address, well formed
// or not.
bool LooksLikeTelnet(std::string_view number);

// The same place, however written: host names compared without regard to
// case, the port made explicit.
bool SameTelnetTarget(std::string_view a, std::string_view b);

}  // namespace corvane
