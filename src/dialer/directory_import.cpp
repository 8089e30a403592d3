/*
 * Turns a board-list or phone-book text into dialing entries and appends the new ones to
 * VERADA.LST. DetectDirectoryFormat picks the format from headings and keys. ReadSections splits
 * the text into headed key lists, and ReadBoardList or ReadPhoneBook hands each section to
 * TakeEntry, which adds a board or a skip line to result.said. ImportDirectoryFile then saves user
 * names and passwords through KeepLogins, matches each board to the "name: number" line TakeEntry
 * wrote, drops boards the directory already holds and appends the rest. That matching needs boards
 * and said lines to stay in the same order.
 */
#include "dialer/directory_import.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/config.h"
#include "dialer/dial_directory.h"
#include "dialer/dial_entry.h"
#include "dialer/dial_file.h"
#include "dialer/login_file.h"
#include "dialer/password_store.h"
#include "platform/dos_files.h"
#include "platform/ssh_target.h"

namespace corvane {
namespace {

constexpr const char* kDirectoryFile = "VERADA.LST";

std::string Lower(std::string_view text) {
  std::string out(text);
  // Only ASCII A to Z are folded; bytes above 127 are left as they are.
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// Strips blanks and tabs at both ends and a trailing CR as well, so CRLF files read like LF ones;
// a CR at the front is kept.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Splits at LF without copying: the views point into text, which must outlive them. A final LF
// adds no empty line, and empty text gives no lines.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// One section of either format: its heading, its keys in lower case.
struct Section {
  std::string heading;
  // The 1-based file line of the heading, used in every skip message about the section.
  int line = 0;
  std::vector<std::pair<std::string, std::string>> keys;
  // Returns the first value given for a key, so a key repeated in one section keeps its first
  // value; key must be passed in lower case, as keys are stored lowered.
  std::optional<std::string> Get(std::string_view key) const {
    for (const auto& [k, v] : keys)
      if (k == key) return v;
    return std::nullopt;
  }
};

// Sections and the broken lines between them; phone-book files take "#"
// comments, the board list ";" ones.
std::vector<Section> ReadSections(std::string_view text, std::vector<std::string>& said) {
  std::vector<Section> sections;
  int number = 0;
  for (std::string_view raw : Lines(text)) {
    ++number;
    const std::string_view line = Trim(raw);
    // Comment lines of both formats are skipped in either, since the format is already decided.
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    // Needs more than two characters, so "[]" is not a heading and falls through to the
    // not-understood message.
    if (line.front() == '[' && line.back() == ']' && line.size() > 2) {
      sections.push_back(Section{std::string(Trim(line.substr(1, line.size() - 2))), number, {}});
      continue;
    }
    const std::size_t equals = line.find('=');
    // A key=value before any heading has no section to go into, and a line starting with "=" has
    // no key; both are reported with their line number.
    if (equals == std::string_view::npos || equals == 0 || sections.empty()) {
      said.push_back("line " + std::to_string(number) + ": skipped, not understood: " + std::string(line));
      continue;
    }
    sections.back().keys.emplace_back(Lower(Trim(line.substr(0, equals))),
                                      std::string(Trim(line.substr(equals + 1))));
  }
  return sections;
}

// VERADA.LST splits words at ";" and "."; a name keeps its look otherwise.
std::string DirectoryName(std::string_view name) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Control characters and DEL are dropped; ";" and "." become blanks, e.g. "Cafe.Net;2" becomes
    // "Cafe Net 2".
    if (u < ' ' || u == 0x7F) continue;
    out.push_back(c == ';' || c == '.' ? ' ' : c);
  }
  std::string_view trimmed = Trim(out);
  return std::string(trimmed);
}

std::optional<int> PortOf(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  // At most five digits keeps stoi from overflowing. Anything else gives -1, which TakeEntry reads
  // as a bad port, while nullopt means no port was given; e.g. "70000" has five digits but is
  // above 65535, so -1.
  if (text->size() > 5 || !std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  const int port = std::stoi(*text);
  return port >= 1 && port <= 65535 ? port : -1;
}

enum class Method { Telnet, Ssh, Modem, Other };

// One entry, whatever the format: a board, or a line saying why not.
void TakeEntry(const Section& s, const std::string& name, Method method, std::string_view methodName,
               const std::string& address, const std::optional<int>& port, const std::string& user,
               std::optional<std::string> password, DirectoryImport& result) {
  // The password leaves this function in the board or not at all.
  struct WipeOnExit {
    // Refers to the by-value password parameter; the destructor zeroes that copy on every return
    // path, skip or success, after a pushed board has taken its own Secret.
    std::optional<std::string>& p;
    ~WipeOnExit() {
      if (p && !p->empty()) ::explicit_bzero(p->data(), p->size());
    }
  } wipe{password};
  const std::string where = "line " + std::to_string(s.line) + " \"" + name + "\"";
  const std::string shownName = DirectoryName(name);
  // Checks run in a fixed order (name, method, address, port, user, address shape), so each
  // skipped entry reports the first reason that applies.
  if (shownName.empty()) {
    result.said.push_back(where + ": skipped, no name");
    return;
  }
  if (method == Method::Other) {
    result.said.push_back(where + ": skipped, Corvane cannot connect by " + std::string(methodName));
    return;
  }
  if (address.empty()) {
    result.said.push_back(where + ": skipped, no address");
    return;
  }
  if (port && *port < 0) {
    result.said.push_back(where + ": skipped, bad port");
    return;
  }
  std::string number;
  if (method == Method::Modem) {
    number = address;
  } else {
    const bool v6 = address.find(':') != std::string::npos;
    const std::string host = v6 ? "[" + address + "]" : address;
    // Telnet defaults to port 23 and SSH to kSshDefaultPort when the file gives none.
    const int p = port.value_or(method == Method::Ssh ? kSshDefaultPort : 23);
    if (method == Method::Ssh) {
      if (user.empty()) {
        result.said.push_back(where + ": skipped, an SSH entry needs a user name");
        return;
      }
      number = "ssh://" + user + "@" + host + ":" + std::to_string(p);
    } else {
      number = "telnet://" + host + ":" + std::to_string(p);
    }
    // Both SSH and telnet numbers go through TelnetTargetOf; one it rejects is skipped rather than
    // written.
    if (!TelnetTargetOf(number)) {
      result.said.push_back(where + ": skipped, not an address: " + address);
      return;
    }
  }
  // Checked for every method, a modem's verbatim number included: these characters end a line or
  // an entry in VERADA.LST, so a number holding one would be split when read back.
  if (number.find_first_of(";\r\n\f") != std::string::npos) {
    result.said.push_back(where + ": skipped, not an address: " + address);
    return;
  }
  // ImportDirectoryFile matches each board against this "name: number" prefix; the board is pushed
  // right after it, so boards and their lines stay in step.
  result.said.push_back(shownName + ": " + number);
  const bool hasPassword = password && !password->empty();
  result.boards.push_back(ImportedBoard{shownName, number, user, Secret(hasPassword ? *password : std::string())});
}

void ReadBoardList(const std::vector<Section>& sections, DirectoryImport& result) {
  for (const Section& s : sections) {
    // A section without ConnectionType is taken as RLogin, which maps to Method::Other and is
    // reported as skipped. Every heading is a board name; no section is ignored.
    const std::string type = Lower(s.Get("connectiontype").value_or("RLogin"));
    Method method = Method::Other;
    if (type == "telnet") method = Method::Telnet;
    else if (type == "ssh") method = Method::Ssh;
    else if (type == "modem") method = Method::Modem;
    std::optional<int> port = PortOf(s.Get("port"));
    TakeEntry(s, s.heading, method, s.Get("connectiontype").value_or("RLogin"), s.Get("address").value_or(""), port,
              s.Get("username").value_or(""), s.Get("password"), result);
  }
}

void ReadPhoneBook(const std::vector<Section>& sections, DirectoryImport& result) {
  for (const Section& s : sections) {
    // Compared ignoring case, so [Entry] counts as well.
    if (Lower(s.heading) != "entry") {
      result.said.push_back("line " + std::to_string(s.line) + ": skipped, not an [entry]: [" + s.heading + "]");
      continue;
    }
    // The file's spelling is kept for the skip message; only the comparison is lower-cased. No
    // method means TELNET.
    const std::string methodName = s.Get("method").value_or("TELNET");
    const std::string type = Lower(methodName);
    Method method = Method::Other;
    if (type == "telnet") method = Method::Telnet;
    else if (type == "ssh") method = Method::Ssh;
    else if (type == "modem") method = Method::Modem;
    TakeEntry(s, s.Get("name").value_or(""), method, methodName, s.Get("address").value_or(""),
              PortOf(s.Get("port")), s.Get("username").value_or(""), s.Get("password"), result);
  }
}

// Puts each board's password in the password file and its user name in
// LOGINS, neither replacing what the player saved there before. What
// became of each board's, in board order (" (...)" or "").
std::vector<std::string> KeepLogins(const std::vector<ImportedBoard>& boards) {
  std::vector<std::string> notes;
  std::optional<PasswordFile> saved;
  // Read once; each user name saved is added to this list, so a later board with the same address
  // does not save a second one.
  std::vector<EntryLogin> logins = ReadLoginFile(kLoginFile);
  for (const ImportedBoard& b : boards) {
    // A modem board's key is its phone number as written.
    const std::string address = TelnetTargetOf(b.number).value_or(b.number);
    std::string note;
    if (!b.user.empty() &&
        std::none_of(logins.begin(), logins.end(), [&](const EntryLogin& l) { return l.address == address; })) {
      const EntryLogin login{address, b.user, ""};
      const std::string why = SaveEntryLogin(kLoginFile, login);
      if (why.empty()) logins.push_back(login);
      else note += " (user name not kept: " + why + ")";
    }
    if (!b.password.empty()) {
      // The password file is read only when the first board with a password comes, and again after
      // each save, so a later board with the same key finds the saved one.
      if (!saved) saved = ReadPasswordFile(kPasswordFile);
      const PasswordKey key{address, b.user};
      // A refusal met on reading is repeated for every later password, since saved is not read
      // again.
      if (!saved->refusal.empty()) {
        note += " (password not kept: " + saved->refusal + ")";
      } else if (FindPassword(*saved, key)) {
        note += " (a password saved before is kept; this one was left out)";
      } else if (const std::string why = SavePassword(kPasswordFile, key, b.password.Reveal()); !why.empty()) {
        note += " (password not kept: " + why + ")";
      } else {
        note += " (password kept in " + std::string(kPasswordFile) + ")";
        saved = ReadPasswordFile(kPasswordFile);
      }
    }
    // One note per board, empty when nothing was said, so notes[i] belongs to boards[i].
    notes.push_back(note);
  }
  return notes;
}

}  // namespace

DirectoryFormat DetectDirectoryFormat(std::string_view text) {
  bool entryHeading = false;
  bool otherHeading = false;
  bool boardKeys = false;
  for (std::string_view raw : Lines(text)) {
    const std::string line = Lower(Trim(raw));
    if (line == "[entry]") entryHeading = true;
    else if (!line.empty() && line.front() == '[') otherHeading = true;
    // Any line starting with these words counts, in or out of a section; phone books also use
    // address=, so these keys alone do not decide.
    if (line.rfind("connectiontype", 0) == 0 || line.rfind("address", 0) == 0) boardKeys = true;
  }
  // Only [entry] headings gives a phone book; other headings with ConnectionType or Address lines
  // give a board list even beside [entry] ones; [entry] mixed with other headings but no such keys
  // is still a phone book; anything else is unknown.
  if (entryHeading && !otherHeading) return DirectoryFormat::PhoneBook;
  if (otherHeading && boardKeys) return DirectoryFormat::BoardList;
  if (entryHeading) return DirectoryFormat::PhoneBook;
  return DirectoryFormat::Unknown;
}

DirectoryImport ParseDirectory(std::string_view text) {
  DirectoryImport result;
  result.format = DetectDirectoryFormat(text);
  // An unknown format returns with no boards and no said lines.
  if (result.format == DirectoryFormat::Unknown) return result;
  const std::vector<Section> sections = ReadSections(text, result.said);
  if (result.format == DirectoryFormat::PhoneBook) ReadPhoneBook(sections, result);
  else ReadBoardList(sections, result);
  return result;
}

int ImportDirectoryFile(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out += "Cannot read " + file + "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const DirectoryImport parsed = ParseDirectory(text.str());
  if (parsed.format == DirectoryFormat::Unknown) {
    out += file + ": not a dialing directory Corvane knows (a board list of [Board] sections with Address=, "
                  "or a phone book of [entry] blocks)\n";
    return 1;
  }
  out += file + (parsed.format == DirectoryFormat::PhoneBook ? ": a phone book\n" : ": a board list\n");

  // What the directory holds already, the built-in entry included.
  const std::optional<std::string> path = FindDosFile(kDirectoryFile);
  std::vector<std::string> lines;
  bool endsInNewline = true;
  if (path) {
    std::ifstream existing(*path, std::ios::binary);
    std::ostringstream all;
    all << existing.rdbuf();
    const std::string whole = all.str();
    // Remembered so the first appended entry does not join the last line; a missing or empty file
    // counts as ending in a newline.
    endsInNewline = whole.empty() || whole.back() == '\n';
    std::istringstream split(whole);
    for (std::string line; std::getline(split, line);) lines.push_back(line);
  }
  const std::string target = path.value_or(kDirectoryFile);
  // A missing or one-line file is padded with empty header lines so lines[0] and lines[1] always
  // exist.
  if (lines.size() < 2) lines.resize(2);  // the init string and dial prefix lines
  DialDirectory d;
  std::vector<DialEntry> held;
  {
    // Every entry the file holds, not only those the dialer reads.
    ParseDialDirectory({lines[0], lines[1]}, d);
    // Parsing only the two header lines leaves just the built-in entry, at entries[0].
    held.push_back(d.entries[0]);
    for (std::size_t i = 2; i < lines.size(); ++i) {
      // Each later line is parsed alone behind the headers, so entries past the dialer's limit are
      // seen too; a line with fewer than two words adds nothing.
      ParseDialDirectory({lines[0], lines[1], lines[i]}, d);
      if (d.count > 1) held.push_back(d.entries[1]);
    }
  }
  // Names match ignoring case; numbers match as the same telnet target when both parse, else as
  // equal strings. E.g. a board named "cafe" matches a held "Cafe" whatever its number.
  auto same = [](const DialEntry& e, const ImportedBoard& b) {
    if (Lower(e.name) == Lower(b.name)) return true;
    const std::optional<std::string> x = TelnetTargetOf(e.number);
    const std::optional<std::string> y = TelnetTargetOf(b.number);
    if (x && y) return SameTelnetTarget(*x, *y);
    return e.number == b.number;
  };
  // Runs for every parsed board before duplicates are sorted out, so user names and passwords of
  // boards already in the directory are kept as well.
  const std::vector<std::string> notes = KeepLogins(parsed.boards);
  std::vector<std::string> added;
  std::size_t said = 0;
  for (const std::string& line : parsed.said) {
    // The lines for boards come in file order; a board already held says so.
    bool duplicate = false;
    std::string suffix;
    if (said < parsed.boards.size()) {
      const ImportedBoard& b = parsed.boards[said];
      // Only a said line starting with the next board's "name: number" belongs to it; skip and
      // broken-line messages match none and are printed without a note.
      if (line.rfind(b.name + ": " + b.number, 0) == 0) {
        suffix = notes[said];
        ++said;
        duplicate = std::any_of(held.begin(), held.end(), [&](const DialEntry& e) { return same(e, b); });
        if (!duplicate) {
          // Added boards join held, so a second board with the same name or target in the imported
          // file is skipped too.
          held.push_back(DialEntry{b.name, b.number});
          added.push_back(b.name + ";" + b.number);
        }
      }
    }
    out += "  " + line + suffix + (duplicate ? " (already in " + target + ", skipped)" : "") + "\n";
  }
  if (!added.empty()) {
    std::ofstream write(target, std::ios::binary | std::ios::app);
    // A new file gets default init and dial-prefix lines first, so the entries start on the third
    // line, where the dialer reads them.
    if (!path) write << "INIT;ATZ\r\nDIAL;ATDT\r\n";
    // Entries are CRLF-terminated with ";" between name and number, the split ParseDialDirectory
    // reads.
    if (!endsInNewline) write << "\r\n";
    for (const std::string& line : added) write << line << "\r\n";
    write.flush();
    // Returns 1 with the per-board lines already added to out.
    if (!write) {
      out += "Cannot write " + target + "\n";
      return 1;
    }
  }
  // Also reached when nothing was added, e.g. "0 added to VERADA.LST.".
  out += std::to_string(added.size()) + " added to " + target + ".\n";
  return 0;
}

}  // namespace corvane
