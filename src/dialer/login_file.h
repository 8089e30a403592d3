#pragma once
// LOGINS, beside VERADA.LST: for each board that has them, the user name
// and the login script, one line of "address<TAB>user<TAB>script". The
// directory's own lines stay as they always were; the address ties a
// line to its entry, however the entry's number is written.

#include <string>
#include <string_view>
#include <vector>

#include "dialer/dial_directory.h"

namespace corvane {

constexpr const char* kLoginFile = "LOGINS";

struct EntryLogin {
  std::string address;  // as EntryAddress gives it
  std::string user;
  std::string script;
  bool operator==(const EntryLogin&) const = default;
};

// The entry's place, the same however it is written: "host:port" or
// "ssh://user@host:port" for an address, a modem's number as it is.
std::string EntryAddress(const DialEntry& entry);

// The lines of the file; lines that are not ours are left out. A missing
// file holds none.
std::vector<EntryLogin> ReadLoginFile(const std::string& path);

// Adds the login for an address, or replaces the one there. "" when
// written, else why not.
std::string SaveEntryLogin(const std::string& path, const EntryLogin& login);

// Gives each entry of the directory the user and script saved for it.
void ApplyLogins(DialDirectory& d, const std::vector<EntryLogin>& logins);

}  // namespace corvane
