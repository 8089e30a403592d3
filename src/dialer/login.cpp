/*
 * Builds a dial entry's log-in details and supplies its password. LoginFor reads the password file
 * once and fills Credentials with the entry's user, script, any refusal and any saved password.
 * PasswordFor reads the file again, asks the player when nothing is saved, and may save the
 * answer. Both look passwords up under PasswordKeyFor (the entry's address plus the user), so a
 * saved password is found only for that same pair.
 */
#include "dialer/login.h"

#include "core/terminal.h"
#include "dialer/line_questions.h"
#include "dialer/login_file.h"
#include "screen/screen.h"
#include "screen/wrapped_text.h"

namespace corvane {

PasswordKey PasswordKeyFor(const DialEntry& entry, const std::string& user) {
  return PasswordKey{EntryAddress(entry), user};
}

std::optional<Credentials> LoginFor(const DialEntry& entry) {
  // An entry with neither a user nor a script gets no Credentials, and the password file is not
  // even opened.
  if (entry.user.empty() && entry.loginScript.empty()) return std::nullopt;
  Credentials c;
  c.user = entry.user;
  c.script = entry.loginScript;
  const PasswordFile file = ReadPasswordFile(kPasswordFile);
  c.refusal = file.refusal;
  c.password = FindPassword(file, PasswordKeyFor(entry, entry.user));
  return c;
}

std::optional<Secret> PasswordFor(Terminal& t, const DialEntry& entry, const std::string& user) {
  const PasswordKey key = PasswordKeyFor(entry, user);
  const PasswordFile file = ReadPasswordFile(kPasswordFile);
  // A refused file comes back with no saved passwords, so the lookup below finds nothing and the
  // player is asked.
  if (!file.refusal.empty()) WriteNotice(t.screen, file.refusal + ".", colour::LightRed);
  if (std::optional<Secret> saved = FindPassword(file, key)) return saved;

  // User "ann" on entry "Nexus" gives "ann on Nexus"; with no user it is just "Nexus".
  const std::string who = user.empty() ? entry.name : user + " on " + entry.name;
  std::optional<std::string> typed =
      AskLineQuestion(t, LineQuestion{"Password for " + who + " (ESC gives up):", true, false});
  if (!typed) return std::nullopt;
  Secret password(*typed);
  // Once the Secret holds the text, the plain copy is zeroed.
  if (!typed->empty()) ::explicit_bzero(typed->data(), typed->size());
  // A password file that was refused is not written over.
  if (file.refusal.empty()) {
    const std::optional<std::string> keep =
        AskLineQuestion(t, LineQuestion{"Keep this password in " + std::string(kPasswordFile) +
                                            " (readable by you alone)? (Y/N)", false, true});
    // Only "y" saves; ESC or "n" keeps nothing.
    if (keep && *keep == "y") {
      // SavePassword reads the file again and writes it whole; an empty reason means it was
      // written.
      const std::string why = SavePassword(kPasswordFile, key, password.Reveal());
      WriteNotice(t.screen, why.empty() ? "Password kept in " + std::string(kPasswordFile) + "."
                                        : "Password not kept: " + why + ".",
                  why.empty() ? colour::Yellow : colour::LightRed);
    }
  }
  return password;
}

void SendPassword(Terminal& t, const Secret& password) {
  FlushModemStream(t.serial);
  SendString(t.serial, password.Reveal());
  // The carriage return ends the password as Enter would.
  SendString(t.serial, "\r");
}

}  // namespace corvane
