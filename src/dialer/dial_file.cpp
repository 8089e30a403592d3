#include "dialer/dial_file.h"

#include "core/config.h"
#include "core/events.h"
#include "core/terminal.h"
#include "dialer/dial_entry.h"
#include "dialer/login_file.h"
#include "platform/dos_files.h"
#include "platform/exit_chain.h"
#include "platform/ssh_target.h"
#include "screen/words.h"

namespace corvane {
namespace {
constexpr std::string_view kDialDelimiters = "\r\n\f;.";
// A telnet address keeps its dots: it runs to the next of these.
constexpr std::string_view kAddressEnds = "\r\n\f;";
// The file is read only as far as kMaxDialEntries entries (the built-in
// one among them); two header lines come first.
constexpr int kLinesRead = 2 + kMaxDialEntries - 1;

void Append(DialDirectory& d, DialEntry entry) {
  d.entries.push_back(std::move(entry));
  d.count = static_cast<int>(d.entries.size());
}

// An entry's number. A word that begins "telnet://" or "ssh://" is an address whose
// dots do not split it, so it is taken from the line itself up to the
// next ";"; no number a modem dials begins that way, so every other
// number is the second word, exactly as it always was.
std::string EntryNumber(std::string_view line, const WordList& w) {
  if (!MatchesPrefix(w[2], "telnet://") && !IsSshAddress(w[2])) return w[2];
  std::size_t start = line.find_first_not_of(kDialDelimiters);
  start = line.find_first_of(kDialDelimiters, start);
  start = line.find_first_not_of(kDialDelimiters, start);
  std::string_view number = line.substr(start);
  number = number.substr(0, number.find_first_of(kAddressEnds));
  while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
  return std::string(number);
}
}  // namespace

void ParseDialDirectory(const std::vector<std::string>& lines, DialDirectory& d) {
  double delay = d.DialerDelay;
  d = DialDirectory{};
  d.DialerDelay = delay;
  WordList w;
  if (!lines.empty() && SplitWords(kDialDelimiters, lines[0], w) >= 2) d.initString = w[2];
  if (lines.size() > 1 && SplitWords(kDialDelimiters, lines[1], w) == 2) d.dialPrefix = w[2];
  Append(d, DialEntry{BuiltInBoard::name, BuiltInBoard::number});
  for (std::size_t i = 2; i < lines.size() && d.count < kMaxDialEntries; ++i) {
    if (SplitWords(kDialDelimiters, lines[i], w) >= 2)
      Append(d, DialEntry{w[1], EntryNumber(lines[i], w)});
  }
  d.loaded = true;
}

void LoadDialDirectory(Terminal& t, std::string_view fileName) {
  auto path = FindDosFile(fileName);
  std::string refusal;
  auto lines = path ? ReadFirstLines(*path, kLinesRead, &refusal) : std::nullopt;
  if (!lines) {
    // A name that is there but no file to read (a FIFO, a device, a huge
    // file) is said as such, not as a missing file.
    std::string first = refusal.empty() ? " No " + std::string(fileName) + " found. "
                                        : " " + *path + ": " + refusal + ". ";
    std::string second = " Program will not execute without dialer file ";
    WriteLine(t.screen, first);
    WriteLine(t.screen, second);
    ShowScreen(t, true);
    SetExitMessage(first + "\n" + second + "\n");
    ExitProgram(1);
  }
  ParseDialDirectory(*lines, t.dial);
  // Users and login scripts live beside the directory, in a file of
  // their own.
  if (const std::optional<std::string> logins = FindDosFile(kLoginFile)) ApplyLogins(t.dial, ReadLoginFile(*logins));
  if (!t.dial.initString.empty() && !CarrierDetected(t.serial)) {
    WriteModemStream(t.serial, t.dial.initString + "\r");
    FlushModemStream(t.serial);
  }
}

void AddCommandLineHost(DialDirectory& d, std::string_view target) {
  if (target.empty() || d.count >= kDialSlots) return;
  for (int i = 0; i < d.count; ++i) {
    std::optional<std::string> known = TelnetTargetOf(d.entries[static_cast<std::size_t>(i)].number);
    if (known && SameTelnetTarget(*known, target)) return;
  }
  const std::string number = IsSshAddress(target) ? std::string(target) : "telnet://" + std::string(target);
  Append(d, DialEntry{kCommandLineHostName, number});
}

int TelnetEntryPosition(const DialDirectory& d, std::string_view target) {
  for (int i = 0; i < d.count && i < kDialSlots; ++i) {
    std::optional<std::string> known = TelnetTargetOf(d.entries[static_cast<std::size_t>(i)].number);
    if (known && SameTelnetTarget(*known, target)) return i + 1;
  }
  return 0;
}

void ReleaseDialDirectory(Terminal& t) {
  double delay = t.dial.DialerDelay;
  t.dial = DialDirectory{};
  t.dial.DialerDelay = delay;
}

}  // namespace corvane
