/*
 * Keeps the LOGINS file: one tab-separated line per address holding the user and login script.
 * EntryAddress gives an entry's address. ReadLoginFile parses the file and skips malformed lines,
 * SaveEntryLogin rewrites the whole file with one login added or replaced, and ApplyLogins copies
 * the logins into directory entries whose address matches.
 */
#include "dialer/login_file.h"

#include <stdio.h>

#include <fstream>
#include <sstream>

#include "dialer/dial_entry.h"

namespace corvane {
namespace {

constexpr std::string_view kHeading = "# Corvane's log-ins: address, user name, login script (tab between)\n";

bool Clean(std::string_view s) { return s.find_first_of("\t\r\n") == std::string_view::npos; }

}  // namespace

std::string EntryAddress(const DialEntry& entry) {
  // A number that reads as a telnet target gives its target form; any other number is used as
  // written.
  return TelnetTargetOf(entry.number).value_or(entry.number);
}

std::vector<EntryLogin> ReadLoginFile(const std::string& path) {
  std::vector<EntryLogin> logins;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // Dropping a trailing CR lets CRLF files parse like LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    // Two tabs and a non-empty address are needed; the script is everything after the second tab.
    // "bbs:23\tann\tlogin.scr" gives "bbs:23", "ann", "login.scr"; "bbs:23\tann" is skipped.
    if (tab2 == std::string::npos || tab1 == 0) continue;
    logins.push_back(EntryLogin{line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)});
  }
  return logins;
}

std::string SaveEntryLogin(const std::string& path, const EntryLogin& login) {
  // An empty address is refused with the same message.
  if (login.address.empty() || !Clean(login.address) || !Clean(login.user) || !Clean(login.script))
    return "a user name or script name cannot hold a tab or a line end";
  std::vector<EntryLogin> logins = ReadLoginFile(path);
  bool replaced = false;
  // Every line with this address is replaced, so duplicates all become the new login.
  for (EntryLogin& l : logins) {
    if (l.address == login.address) {
      l = login;
      replaced = true;
    }
  }
  if (!replaced) logins.push_back(login);
  std::ostringstream text;
  text << kHeading;
  for (const EntryLogin& l : logins) text << l.address << '\t' << l.user << '\t' << l.script << '\n';
  // Writing to path.new and then renaming means a failed write leaves the old file in place.
  const std::string fresh = path + ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.flush();
    // The block closes the stream before the rename.
    if (!out) return "cannot write " + fresh;
  }
  if (::rename(fresh.c_str(), path.c_str()) != 0) return "cannot replace " + path;
  return "";
}

void ApplyLogins(DialDirectory& d, const std::vector<EntryLogin>& logins) {
  for (int i = 0; i < d.count && i < kDialSlots; ++i) {
    DialEntry& entry = d.entries[static_cast<std::size_t>(i)];
    const std::string address = EntryAddress(entry);
    // When several lines match, the last one wins.
    for (const EntryLogin& l : logins) {
      if (l.address != address) continue;
      entry.user = l.user;
      entry.loginScript = l.script;
    }
  }
}

}  // namespace corvane
