#pragma once
// The command line and the three-line configuration file (CRVN.CFG, else
// HALVORD.CFG).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct Terminal;

// A whole word as a decimal integer (optional sign): nothing when it is
// not one or does not fit [min, max].
std::optional<long> ParseInteger(std::string_view word, long min, long max);

// Settings files are small; anything larger is not one.
constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;

// The first `count` lines of a text file, each cut to 255 characters (the
// rest of an overlong line is skipped). Nothing when the file does not
// open, or when it is refused: only a regular file of at most
// kMaxSettingsFileBytes is read, so that a FIFO or a device (/dev/zero)
// cannot hold or spin the start; refusal then says why.
std::optional<std::vector<std::string>> ReadFirstLines(const std::string& path, int count,
                                                       std::string* refusal = nullptr);

// Lines 1..3 of the configuration file, or nothing without one (or with
// one that was refused: refusal then names the file and why).
std::optional<std::vector<std::string>> ReadConfigFile(std::string* refusal = nullptr);

struct PortSettings {
  int port = 0;
  unsigned speed = 0;
};
// From the command line's "port"/"speed" pairs, else line 2 of the
// configuration file.
std::optional<PortSettings> ReadPortSettings(const std::vector<std::string>& commandLine);
void ReadExternalProgramPath(Terminal& t);

// "telnet HOST[:PORT]" among the command-line words: the target ("host:port"
// as written); "ssh USER@HOST[:PORT]": "ssh://user@host:port"; else "".
std::string TelnetTarget(const std::vector<std::string>& commandLine);

}  // namespace corvane
