// Importing the two directory formats players bring: each told from its
// content, the boards Corvane can reach taken, the others and the broken
// lines named, passwords never written, duplicates left out.
#include "dialer/directory_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "dialer/login_file.h"
#include "dialer/password_store.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Written for these tests from the formats' descriptions.
constexpr const char* kBoardList =
    "[Night Owl BBS]\n"
    "Address=bbs.example.org\n"
    "ConnectionType=Telnet\n"
    "\n"
    "[Secure. Board]\n"
    "Address=ssh.example.org\n"
    "Port=2222\n"
    "ConnectionType=SSH\n"
    "UserName=rex\n"
    "Password=hunter2\n"
    "[Old Rlogin]\n"
    "Address=rl.example.org\n"
    "[Raw one]\n"
    "Address=raw.example.org\n"
    "ConnectionType=Raw\n"
    "this line is broken\n"
    "[No user]\n"
    "Address=ssh2.example.org\n"
    "ConnectionType=SSH\n"
    "[Bad port]\n"
    "Address=x.example.org\n"
    "Port=99999\n"
    "ConnectionType=Telnet\n";

// A phone book is made of "[entry]" sections with lower-case keys, a "#" comment line and a key no
// board needs ("colors"). Of its four entries, three are expected to come in: TELNET, SSH and
// MODEM. LOCAL is skipped. The MODEM address is a phone number, not a host.
constexpr const char* kPhoneBook =
    "# my boards\n"
    "[entry]\n"
    "name=Trade Wars Central\n"
    "address=tw.example.org\n"
    "port=2300\n"
    "method=TELNET\n"
    "colors=whatever\n"
    "[entry]\n"
    "name=Over SSH\n"
    "address=s.example.org\n"
    "username=ann\n"
    "password=secret\n"
    "method=SSH\n"
    "[entry]\n"
    "name=Local shell\n"
    "method=LOCAL\n"
    "[entry]\n"
    "name=By modem\n"
    "address=555-0142\n"
    "method=MODEM\n";

// The last two cases are Unknown. One is text in VERADA.LST's own "name;number" form, which is not
// an import format. The other is an empty string.
TEST(DirectoryImport, TheFormatIsToldFromTheContent) {
  EXPECT_EQ(DetectDirectoryFormat(kBoardList), DirectoryFormat::BoardList);
  EXPECT_EQ(DetectDirectoryFormat(kPhoneBook), DirectoryFormat::PhoneBook);
  EXPECT_EQ(DetectDirectoryFormat("INIT;ATZ\nDIAL;ATDT\n"), DirectoryFormat::Unknown);
  EXPECT_EQ(DetectDirectoryFormat(""), DirectoryFormat::Unknown);
}

TEST(DirectoryImport, BoardListBoardsAndWhatWasSkipped) {
  // Of the six sections in kBoardList, only two come in. Night Owl has no Port line, so the test
  // expects the Telnet default of 23 in its number.
  const DirectoryImport got = ParseDirectory(kBoardList);
  ASSERT_EQ(got.boards.size(), 2u);
  EXPECT_EQ(got.boards[0].name, "Night Owl BBS");
  EXPECT_EQ(got.boards[0].number, "telnet://bbs.example.org:23");
  EXPECT_EQ(got.boards[1].name, "Secure  Board");  // a dot would split the name
  EXPECT_EQ(got.boards[1].number, "ssh://rex@ssh.example.org:2222");
  std::string all;
  // The messages are joined with line ends so that one find() can search all of them at once.
  for (const std::string& line : got.said) all += line + "\n";
  EXPECT_EQ(got.boards[1].user, "rex");
  EXPECT_EQ(got.boards[1].password.Reveal(), "hunter2");
  EXPECT_TRUE(got.boards[0].password.empty());
  // The board does hold the password as a Secret, but it must never show up in any message.
  EXPECT_EQ(all.find("hunter2"), std::string::npos) << all;
  // "Old Rlogin" has no ConnectionType line, yet the message names RLogin. So an entry with no
  // type is expected to be taken as RLogin.
  EXPECT_NE(all.find("\"Old Rlogin\": skipped, Corvane cannot connect by RLogin"), std::string::npos) << all;
  EXPECT_NE(all.find("\"Raw one\": skipped, Corvane cannot connect by Raw"), std::string::npos) << all;
  EXPECT_NE(all.find("line 16: skipped, not understood: this line is broken"), std::string::npos) << all;
  EXPECT_NE(all.find("\"No user\": skipped, an SSH entry needs a user name"), std::string::npos) << all;
  // 99999 is above 65535, the largest TCP port, so the whole entry is skipped.
  EXPECT_NE(all.find("\"Bad port\": skipped, bad port"), std::string::npos) << all;
}

// The port 2300 is kept. The SSH entry gives no port, so 22 is expected. The modem entry's number
// stays exactly as written, with no scheme added.
TEST(DirectoryImport, PhoneBookEntries) {
  const DirectoryImport got = ParseDirectory(kPhoneBook);
  ASSERT_EQ(got.boards.size(), 3u);
  EXPECT_EQ(got.boards[0].number, "telnet://tw.example.org:2300");
  EXPECT_EQ(got.boards[1].number, "ssh://ann@s.example.org:22");
  EXPECT_EQ(got.boards[2].number, "555-0142");
  std::string all;
  for (const std::string& line : got.said) all += line + "\n";
  EXPECT_NE(all.find("skipped, Corvane cannot connect by LOCAL"), std::string::npos) << all;
  // The same rule applies here: the phone book's "password=secret" must not be echoed in any
  // message.
  EXPECT_EQ(all.find("secret"), std::string::npos) << all;
}

TEST(DirectoryImport, IntoVeradaKeepingWhatIsThereAndSkippingDuplicates) {
  testing::TempDir dir;
  // The existing "Home" entry has the same address as Trade Wars Central but a different name and
  // upper-case letters in the host. It must still count as a duplicate.
  dir.Write("VERADA.LST", "INIT;ATZ\r\nDIAL;ATDT\r\nHome;telnet://TW.example.org:2300");  // no line end
  dir.Write("book.ini", kPhoneBook);
  std::string said;
  // A return of 0 means the import worked. Every message is added to `said`.
  ASSERT_EQ(ImportDirectoryFile("book.ini", said), 0) << said;
  const std::string verada = dir.Read("VERADA.LST");
  // The old bytes are kept as they were, and a CRLF is added after the unterminated last line. New
  // entries are appended as "name;number" with CRLF, and the duplicate is left out.
  EXPECT_EQ(verada,
            "INIT;ATZ\r\nDIAL;ATDT\r\nHome;telnet://TW.example.org:2300\r\n"
            "Over SSH;ssh://ann@s.example.org:22\r\nBy modem;555-0142\r\n");
  EXPECT_NE(said.find("already in VERADA.LST, skipped"), std::string::npos) << said;
  // Two entries are added: the three reachable boards minus the one already present.
  EXPECT_NE(said.find("2 added to VERADA.LST."), std::string::npos) << said;
  EXPECT_EQ(verada.find("secret"), std::string::npos);

  // Again: everything is there already.
  said.clear();
  // A second run over the same file must leave VERADA.LST byte for byte unchanged.
  ASSERT_EQ(ImportDirectoryFile("book.ini", said), 0) << said;
  EXPECT_EQ(dir.Read("VERADA.LST"), verada);
  EXPECT_NE(said.find("0 added"), std::string::npos) << said;

  dir.Write("junk.txt", "hello\n");
  said.clear();
  // A file of no known format and a file that does not exist both return 1.
  EXPECT_EQ(ImportDirectoryFile("junk.txt", said), 1);
  EXPECT_EQ(ImportDirectoryFile("missing.ini", said), 1);
}

// A password found in an imported file goes to the private password file
// under the board's address and user, and nowhere else: not VERADA.LST,
// not what the import says. One the player saved before is not replaced.
TEST(DirectoryImport, PasswordsGoToThePrivateFileOnly) {
  testing::TempDir dir;
  dir.Write("boards.ini", kBoardList);
  dir.Write("book.ini", kPhoneBook);
  // A password for ann's key is saved before the import. The phone book's "secret" for the same
  // key must not replace it.
  ASSERT_EQ(SavePassword(kPasswordFile, PasswordKey{"ssh://ann@s.example.org:22", "ann"}, "mine"), "");
  std::string said;
  ASSERT_EQ(ImportDirectoryFile("boards.ini", said), 0) << said;
  ASSERT_EQ(ImportDirectoryFile("book.ini", said), 0) << said;

  EXPECT_EQ(dir.Read("VERADA.LST").find("hunter2"), std::string::npos);
  EXPECT_EQ(dir.Read("VERADA.LST").find("secret"), std::string::npos);
  EXPECT_EQ(said.find("hunter2"), std::string::npos) << said;
  EXPECT_EQ(said.find("secret"), std::string::npos) << said;
  // "hunter2" is absent from the password file's bytes, yet FindPassword returns it below. So the
  // file holds an encoded form of it.
  EXPECT_EQ(dir.Read(kPasswordFile).find("hunter2"), std::string::npos) << "not in the clear";
  // The message names the board with its two spaces, then its number, and says where the password
  // went.
  EXPECT_NE(said.find("Secure  Board: ssh://rex@ssh.example.org:2222 (password kept in PASSWORDS)"), std::string::npos)
      << said;
  EXPECT_NE(said.find("a password saved before is kept"), std::string::npos) << said;

  struct stat st {};
  ASSERT_EQ(::stat(kPasswordFile, &st), 0);
  // Only the owner may read or write the password file: mode 0600.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const PasswordFile file = ReadPasswordFile(kPasswordFile);
  ASSERT_EQ(file.refusal, "");
  // A password is looked up by the pair of the board's number and the user name.
  const std::optional<Secret> rex = FindPassword(file, PasswordKey{"ssh://rex@ssh.example.org:2222", "rex"});
  ASSERT_TRUE(rex);
  EXPECT_EQ(rex->Reveal(), "hunter2");
  const std::optional<Secret> ann = FindPassword(file, PasswordKey{"ssh://ann@s.example.org:22", "ann"});
  ASSERT_TRUE(ann);
  EXPECT_EQ(ann->Reveal(), "mine");

  // The user names are kept beside the directory for the log-ins.
  const std::vector<EntryLogin> logins = ReadLoginFile(kLoginFile);
  // The script field of the login record is empty, because a board list gives no script.
  EXPECT_NE(std::find(logins.begin(), logins.end(), EntryLogin{"ssh://rex@ssh.example.org:2222", "rex", ""}),
            logins.end());
}

// An exposed password file is neither read nor written over by an import;
// the boards still come in, and the import says why the passwords did not.
TEST(DirectoryImport, AnExposedPasswordFileIsLeftAlone) {
  testing::TempDir dir;
  dir.Write("boards.ini", kBoardList);
  dir.Write(kPasswordFile, "# old\n");
  // Mode 0644 lets others read the file, so it counts as exposed.
  ASSERT_EQ(::chmod(kPasswordFile, 0644), 0);
  std::string said;
  ASSERT_EQ(ImportDirectoryFile("boards.ini", said), 0) << said;
  EXPECT_NE(said.find("password not kept: PASSWORDS may be read or changed by others"), std::string::npos) << said;
  // The exposed file's content stays exactly as it was.
  EXPECT_EQ(dir.Read(kPasswordFile), "# old\n");
  // The board itself is still written to the directory, even though its password was dropped.
  EXPECT_NE(dir.Read("VERADA.LST").find("Secure  Board;ssh://rex@ssh.example.org:2222"), std::string::npos);
}

}  // namespace
}  // namespace corvane
