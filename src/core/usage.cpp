/*
 * Produces the texts printed instead of a session. The help is a fixed preamble, then one line for
 * each entry of the live key table, then a note on keys during macros, so the printed keys follow
 * the bindings. The version line is built from the name and version constants. FindInfoRequest
 * scans the command-line words to choose which text, if any, is wanted.
 */
#include "core/usage.h"

#include <cstdio>
#include <string>

#include "core/key_table.h"

namespace corvane {
namespace {

// Ends on the heading of the key list, which UsageText fills in after it from KeyBindings.
constexpr std::string_view kStartText =
    "Usage: corvane [WORDS]\n"
    "       corvane --help | --version\n"
    "\n"
    "A terminal for playing Tradewars 2002 over a serial line (a modem) or\n"
    "telnet or SSH, with game macros and file transfers by XMODEM, YMODEM and\n"
    "ZMODEM. It needs a terminal of at least 80x24.\n"
    "\n"
    "Words (case does not matter; a word only has to begin with the keyword):\n"
    "  telnet HOST[:PORT]  reach the game over telnet (port 23 unless given)\n"
    "  ssh USER@HOST[:PORT]  reach the game over SSH (port 22 unless given); host\n"
    "                      keys are checked against ~/.ssh/known_hosts and\n"
    "                      KNOWN_HOSTS here, where keys you accept are added\n"
    "  port N              serial port N, 1 to 4: COM1 to COM4 are /dev/ttyS0 to\n"
    "                      /dev/ttyS3, or the devices named by CORVANE_COM1 to 4\n"
    "  speed N             line speed in bits per second\n"
    "  usize N             the size of the game's universe, 1000 to 20000\n"
    "  --script PATH       runs a Lua script of yours as soon as the connection\n"
    "                      opens (Alt-R lists and runs those in SCRIPTS/)\n"
    "  --help              this text\n"
    "  --version           the program's name and version\n"
    "  import-directory FILE  adds the boards of another terminal's dialing\n"
    "                      directory to VERADA.LST (passwords only to PASSWORDS),\n"
    "                      and ends (no terminal needed)\n"
    "Unless port and speed are both given (or telnet, ssh), CRVN.CFG settles them,\n"
    "and without it two menus ask.\n"
    "\n"
    "Files read from the current directory (names in any case):\n"
    "  VERADA.LST  the dialing directory: line 1 the modem's init string,\n"
    "              line 2 the dial prefix, then name;number a line. Required.\n"
    "              A number may be telnet://HOST[:PORT] or ssh://USER@HOST[:PORT].\n"
    "  KNOWN_HOSTS SSH host keys you accepted (added to when you accept one)\n"
    "  LOGINS      optional: each board's user name and login script\n"
    "  PASSWORDS   optional: passwords kept for log-ins, readable by you alone\n"
    "              (mode 0600; refused when others may read it)\n"
    "  CRVN.CFG    optional (else HALVORD.CFG): line 1 the program Alt-N runs,\n"
    "              line 2 port and speed (COM2 9600), line 3 the CIM file name\n"
    "  KEYS.CFG    optional: keys that send text, KEY=TEXT a line (F7=CR1^M,\n"
    "              Alt-K=..., Ctrl-P=...); ^M is Enter, ~ a half-second pause\n"
    "  SCRIPTS/    your Lua scripts; they read and write files only in there, and\n"
    "              keep their values per game in GAME.store files there\n"
    "Other files only when a feature is given their names: capture files,\n"
    "uploads, text files, game scripts, the level diagram's and sector lists'\n"
    "files. CORVANE_DRIVE_C (to J) makes a DOS drive letter a directory.\n"
    "\n"
    "Keys (F1 shows them too):\n";

}  // namespace

// Words are compared exactly, case included, and the first match from the left wins: "--version
// --help" gives Version, and no words give None.
InfoRequest FindInfoRequest(std::span<const std::string> words) {
  for (const std::string& w : words) {
    if (w == "--help" || w == "-h") return InfoRequest::Help;
    if (w == "--version") return InfoRequest::Version;
  }
  return InfoRequest::None;
}

std::string UsageText() {
  std::string text(kStartText);
  // Formats one key line: two spaces, the key name padded to ten columns, then its description.
  // The precision limits the read to key.size(), because a string_view needs no terminator. The
  // 16-byte buffer keeps at most 15 characters, so "F1" becomes "  F1" plus eight spaces, while a
  // name longer than 13 characters is cut.
  auto line = [&text](std::string_view key, std::string_view does) {
    char keyColumn[16];
    std::snprintf(keyColumn, sizeof keyColumn, "  %-10.*s", static_cast<int>(key.size()), key.data());
    text += keyColumn;
    text += does;
    text += '\n';
  };
  // One line for each binding, in the order KeyBindings gives them.
  for (const KeyBinding& b : KeyBindings()) line(KeyName(b), b.does);
  // The macro note takes its stopping and working keys from MacroKeyNames, so it follows the macro
  // key table as well.
  text += "While a macro runs, typed keys are not sent to the game: ESC and\n";
  text += MacroKeyNames(WhileMacro::Stops, " and ") + " stop it, " +
          MacroKeyNames(WhileMacro::Works, " and ") + " work, other keys sound the bell.\n";
  return text;
}

// With the constants in usage.h this gives "Corvane v1.00" and a newline.
std::string VersionText() {
  return std::string(kProgramName) + " v" + std::string(kProgramVersion) + "\n";
}

}  // namespace corvane
