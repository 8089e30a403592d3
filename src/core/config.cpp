#include "core/config.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/terminal.h"
#include "platform/dos_files.h"
#include "platform/exit_chain.h"
#include "platform/regular_file.h"
#include "platform/ssh_target.h"
#include "dialog/line_editor.h"
#include "screen/words.h"

namespace corvane {
namespace {

constexpr std::string_view kConfigDelimiters = " =\n\r\b\t";
// A port is a 16-bit signed value; speeds above what a PC port offered are
// taken too, since a modern serial device runs at 115200.
constexpr long kMaxPort = 32767;
constexpr long kMaxSpeed = 115200;

}  // namespace

std::optional<long> ParseInteger(std::string_view word, long min, long max) {
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (i == word.size()) return std::nullopt;
  long value = 0;
  for (; i < word.size(); ++i) {
    char c = word[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 1'000'000'000) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<std::vector<std::string>> ReadFirstLines(const std::string& path, int count,
                                                       std::string* refusal) {
  auto refuse = [&](std::string why) -> std::optional<std::vector<std::string>> {
    if (refusal) *refusal = std::move(why);
    return std::nullopt;
  };
  if (refusal) refusal->clear();
  // A FIFO without a writer must not hold the start here, nor /dev/zero
  // spin it.
  Result<UniqueFd> opened = OpenRegular(path, FileAccess::Read, Links::Follow);
  if (!opened && opened.error().err == kNotRegular) return refuse("not a regular file");
  if (!opened) return std::nullopt;
  const int fd = opened.value().get();
  struct stat info {};
  if (::fstat(fd, &info) != 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
  if (info.st_size > static_cast<off_t>(kMaxSettingsFileBytes))
    return refuse("larger than " + std::to_string(kMaxSettingsFileBytes / 1024) + " KiB");
  std::vector<std::string> lines;
  std::string line;
  bool inLine = false;
  std::size_t total = 0;
  char buffer[4096];
  // The bound holds even for a file that grows while it is read.
  while (static_cast<int>(lines.size()) < count && total < kMaxSettingsFileBytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
    for (ssize_t i = 0; i < n && static_cast<int>(lines.size()) < count; ++i) {
      const char c = buffer[i];
      inLine = true;
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
        inLine = false;
      } else if (line.size() < kMaxTextLength + 1) {
        // One character beyond 255 is kept so a CR before LF is still seen.
        line.push_back(c);
      }
    }
  }
  if (inLine && static_cast<int>(lines.size()) < count) lines.push_back(std::move(line));
  for (auto& l : lines)
    if (l.size() > kMaxTextLength) l.resize(kMaxTextLength);
  return lines;
}

std::optional<std::vector<std::string>> ReadConfigFile(std::string* refusal) {
  if (refusal) refusal->clear();
  for (const char* name : {"CRVN.CFG", "HALVORD.CFG"}) {
    if (auto path = FindDosFile(name)) {
      std::string why;
      if (auto lines = ReadFirstLines(*path, 3, &why)) {
        lines->resize(3);
        return lines;
      }
      if (refusal && !why.empty() && refusal->empty()) *refusal = *path + ": " + why;
    }
  }
  return std::nullopt;
}

std::optional<PortSettings> ReadPortSettings(const std::vector<std::string>& words) {
  if (words.size() >= 2) {
    PortSettings s;
    int found = 0;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      if (MatchesPrefix(words[i], "port")) {
        auto v = ParseInteger(words[i + 1], -32768, kMaxPort);
        s.port = v ? static_cast<int>(*v) : 0;
        if (v) ++found;
      }
      if (MatchesPrefix(words[i], "speed")) {
        auto v = ParseInteger(words[i + 1], 0, kMaxSpeed);
        s.speed = v ? static_cast<unsigned>(*v) : 0;
        if (v) ++found;
      }
    }
    if (found > 1) return s;
  }
  auto lines = ReadConfigFile();
  if (!lines) return std::nullopt;
  WordList w;
  if (SplitWords(kConfigDelimiters, (*lines)[1], w) != 2) return std::nullopt;
  PortSettings s;
  // The port digit is the 4th character of "COMn"; a shorter word names
  // no port, which leaves the line closed.
  s.port = w[1].size() >= 4 ? static_cast<unsigned char>(w[1][3]) - 48 : 0;
  auto speed = ParseInteger(w[2], 0, kMaxSpeed);
  if (!speed) return std::nullopt;
  s.speed = static_cast<unsigned>(*speed);
  return s;
}

void ReadExternalProgramPath(Terminal& t) {
  t.core.ExternalPathConfigured = false;
  auto lines = ReadConfigFile();
  if (!lines) return;
  WordList w;
  if (SplitWords(kConfigDelimiters, (*lines)[0], w) >= 1) {
    t.core.ExternalProgramPath = w.Last();
    t.core.ExternalPathConfigured = true;
  }
}

std::string TelnetTarget(const std::vector<std::string>& words) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (MatchesPrefix(words[i], "telnet") && words[i].size() == 6) return words[i + 1];
    // An SSH host goes on as the address the dialer knows it by; one the
    // SSH line cannot read is left for it to say so.
    if (MatchesPrefix(words[i], "ssh") && words[i].size() == 3) {
      std::optional<SshTarget> target = ParseSshTarget(words[i + 1]);
      return target ? SshAddress(*target) : std::string(kSshScheme) + words[i + 1];
    }
  }
  return {};
}

}  // namespace corvane
