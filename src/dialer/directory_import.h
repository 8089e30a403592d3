#pragma once
// Importing the dialing directories players bring from the two
// best-known board terminals into VERADA.LST: the INI-like board list
// ("[Board name]" sections of Address=, Port=, ConnectionType=,
// UserName=, Password=) and the phone book ("[entry]" blocks of name=,
// address=, port=, username=, password=, method=; "#" comment lines). The
// format is told from the content. Entries Corvane cannot speak are
// listed as skipped, broken lines are named and skipped, duplicates of
// what the directory holds are left out. Passwords are never written to
// VERADA.LST: each one found goes to the private password file, user
// names to LOGINS.

#include <string>
#include <string_view>
#include <vector>

#include "platform/secret.h"

namespace corvane {

enum class DirectoryFormat { BoardList, PhoneBook, Unknown };

DirectoryFormat DetectDirectoryFormat(std::string_view text);

struct ImportedBoard {
  std::string name;    // as VERADA.LST can hold it: no ";" or "."
  std::string number;  // "telnet://host:port", "ssh://user@host:port" or a phone number
  std::string user;    // "" when the file names none
  Secret password;     // empty when the file holds none
};

struct DirectoryImport {
  DirectoryFormat format = DirectoryFormat::Unknown;
  std::vector<ImportedBoard> boards;
  std::vector<std::string> said;  // one line per entry or broken line, in file order
};

// Reads a file's text; the boards it holds and what was said about each.
DirectoryImport ParseDirectory(std::string_view text);

// corvane import-directory FILE: adds the boards of FILE that VERADA.LST
// (in the current folder) does not hold yet. Writes its lines to out;
// the exit status (0: read and written, 1: nothing could be done).
// Passwords go to the password file (never replacing one saved there
// before), user names to LOGINS; neither is ever written to out.
int ImportDirectoryFile(const std::string& file, std::string& out);

}  // namespace corvane
