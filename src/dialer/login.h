#pragma once
// What a login script needs of its board: the user name, the script's
// name, and the password, saved or asked for once. The password goes to
// the line alone: it is never shown, never echoed, never captured.

#include <optional>
#include <string>

#include "dialer/dial_directory.h"
#include "dialer/password_store.h"
#include "platform/secret.h"

namespace corvane {

struct Terminal;

struct Credentials {
  std::string user;
  std::string script;              // the login script named, "" when none
  std::optional<Secret> password;  // the saved one, if any
  std::string refusal;             // why the password file was not read, "" when it was
};

// The entry's log-in: nothing when it names neither a user nor a script.
// The password is the one saved in the password file (in the current
// folder, beside VERADA.LST) for the entry's address and user.
std::optional<Credentials> LoginFor(const DialEntry& entry);

// The key the entry's password is kept under.
PasswordKey PasswordKeyFor(const DialEntry& entry, const std::string& user);

// The password for the entry: the saved one, or else asked on the input
// line (never shown), then, if the player agrees, saved in the password
// file. Nothing once the player presses ESC.
std::optional<Secret> PasswordFor(Terminal& t, const DialEntry& entry, const std::string& user);

// Sends the password and Enter on the line after whatever was queued
// before it. Nothing reaches the screen or a capture file (these take
// only what comes off the line).
void SendPassword(Terminal& t, const Secret& password);

}  // namespace corvane
