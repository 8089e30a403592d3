#pragma once
// The player's saved log-in passwords: one private file beside VERADA.LST,
// readable and writable by the player alone (mode 0600). A file that
// anyone else may read or write, that is not a regular file, or that
// belongs to someone else is refused with the reason and never read.
// Each password is kept under the place it opens: the entry's address
// and the user name. Nothing here shows a password, logs it or writes it
// anywhere but this file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/secret.h"

namespace corvane {

constexpr const char* kPasswordFile = "PASSWORDS";

// Where a password belongs: "host:port" or "ssh://user@host:port" as the
// directory's number reads canonically (a modem's number as written), and
// the user it logs in.
struct PasswordKey {
  std::string address;
  std::string user;
  bool operator==(const PasswordKey&) const = default;
};

struct SavedPassword {
  PasswordKey key;
  Secret password;
};

struct PasswordFile {
  std::vector<SavedPassword> saved;
  // Why the file was not read ("" when it was, or is not there yet).
  std::string refusal;
};

// Reads the file at path; a missing file is an empty store.
PasswordFile ReadPasswordFile(const std::string& path);

// The password saved for key, if any.
std::optional<Secret> FindPassword(const PasswordFile& file, const PasswordKey& key);

// Saves (or replaces) the password for key: the file is read, changed and
// written again whole, private from its first byte. "" when done, else
// why not (a refused file is left as it is).
std::string SavePassword(const std::string& path, const PasswordKey& key, std::string_view password);

// Takes the password for key out of the file; "" when done or none was saved.
std::string ForgetPassword(const std::string& path, const PasswordKey& key);

// Why a file of this mode and owner may not hold passwords ("" when it may).
std::string PasswordFileRefusal(const std::string& path, unsigned mode, unsigned owner, bool regular);

}  // namespace corvane
