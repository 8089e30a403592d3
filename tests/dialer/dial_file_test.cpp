/*
 * Tests how a directory file's lines become a DialDirectory: the INIT and DIAL header lines, then
 * entries of name and number split at ";" or ".", after a built-in first entry. They cover the
 * entry limit, telnet and SSH numbers, and adding the command line's host through
 * AddCommandLineHost, which skips hosts an entry already names. LoadDialDirectory is tested
 * against files in a TempDir: the init string is sent only without carrier, odd bytes in the file
 * do no harm, and a missing file ends the process with code 1.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/startup.h"
#include "dialer/dial_entry.h"
#include "dialer/dial_file.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

using Lines = std::vector<std::string>;

TEST(DialDirectory, HeaderLines) {
  DialDirectory d;
  ParseDialDirectory(Lines{"INIT;ATZ;extra", "DIAL;ATDP;again"}, d);
  EXPECT_EQ(d.initString, "ATZ");      // three words: word 2
  EXPECT_EQ(d.dialPrefix, "ATDT");     // three words: the default
  // Parsing into the same directory again replaces the header values: a bare INIT leaves the init
  // string empty rather than keeping "ATZ".
  ParseDialDirectory(Lines{"INIT", "DIAL;ATDP"}, d);
  EXPECT_EQ(d.initString, "");
  EXPECT_EQ(d.dialPrefix, "ATDP");
}

TEST(DialDirectory, EntriesAndTheirLimit) {
  Lines lines{"INIT;ATZ", "DIAL;ATDT", "Night Owl BBS;555-1212", "lonely",
              "1.800.555.1212"};
  DialDirectory d;
  ParseDialDirectory(lines, d);
  // Three entries: the built-in board plus two from the file. "lonely" has neither ";" nor ".", so
  // it makes no entry.
  ASSERT_EQ(d.count, 3);
  EXPECT_EQ(d.entries[0].name, BuiltInBoard::name);
  EXPECT_EQ(d.entries[1].name, "Night Owl BBS");  // blanks stay in names
  EXPECT_EQ(d.entries[1].number, "555-1212");
  EXPECT_EQ(d.entries[2].name, "1");  // the dots split it
  EXPECT_EQ(d.entries[2].number, "800");

  // Entries beyond the first 14 of the file are read too (the menu
  // scrolls), the first ones exactly where they always were, as far as
  // the limit.
  Lines many{"I", "D"};
  // The file holds kMaxDialEntries + 5 boards. Slot 0 is the built-in board, so "Board i" lands at
  // index i + 1.
  for (int i = 0; i < kMaxDialEntries + 5; ++i) many.push_back("Board " + std::to_string(i) + ";" + std::to_string(i));
  ParseDialDirectory(many, d);
  EXPECT_EQ(d.count, kMaxDialEntries);
  EXPECT_EQ(d.entries.size(), static_cast<std::size_t>(kMaxDialEntries));
  EXPECT_EQ(d.entries[14].name, "Board 13");
  EXPECT_EQ(d.entries[20].name, "Board 19");
  EXPECT_EQ(d.entries[20].number, "19");
  // The last slot holds Board kMaxDialEntries - 2, and the five boards after it are dropped.
  EXPECT_EQ(d.entries[kMaxDialEntries - 1].name, "Board " + std::to_string(kMaxDialEntries - 2));
}

TEST(DialDirectory, TelnetAddressesKeepTheirDotsAndOldNumbersReadAsBefore) {
  struct Case {
    std::string line;
    std::string name;
    std::string number;
  };
  const std::vector<Case> cases = {
      {"Practice;telnet://127.0.0.1:2002", "Practice", "telnet://127.0.0.1:2002"},
      {"Far away;TELNET://bbs.example.org", "Far away", "TELNET://bbs.example.org"},
      {"With a note;telnet://bbs.example.org:23;the sysop is Rex", "With a note",
       "telnet://bbs.example.org:23"},
      {"Trailing blanks;telnet://a.b.c:99  \r", "Trailing blanks", "telnet://a.b.c:99"},
      {"Bare;localhost:2002", "Bare", "localhost:2002"},
      // Without the scheme a dot still ends the word, as it always did.
      {"Dotted;bbs.example.org:23", "Dotted", "bbs"},
      {"1.800.555.1212", "1", "800"},
      {"Night Owl BBS;555-0142.ext", "Night Owl BBS", "555-0142"},
      {"Over SSH;ssh://rex@bbs.example.org:2222;note", "Over SSH", "ssh://rex@bbs.example.org:2222"},
  };
  for (const Case& c : cases) {
    DialDirectory d;
    ParseDialDirectory(Lines{"INIT", "DIAL", c.line}, d);
    ASSERT_EQ(d.count, 2) << c.line;
    EXPECT_EQ(d.entries[1].name, c.name) << c.line;
    EXPECT_EQ(d.entries[1].number, c.number) << c.line;
  }
}

TEST(DialDirectory, TheBuiltInEntryAndTheShippedFilePointAtThePracticeGame) {
  EXPECT_EQ(TelnetTargetOf(BuiltInBoard::number), "127.0.0.1:2002");
  const char* root = std::getenv("CORVANE_SOURCE_DIR");
  // CORVANE_SOURCE_DIR, when set, takes precedence over the source root the build provides.
  std::string path = std::string(root != nullptr ? root : CORVANE_SOURCE_ROOT) + "/VERADA.LST";
  auto lines = ReadFirstLines(path, 20);
  ASSERT_TRUE(lines) << path;
  DialDirectory d;
  ParseDialDirectory(*lines, d);
  bool practice = false;
  // The loop starts at 1, skipping the built-in entry, so the shipped file itself must list the
  // practice address.
  for (int i = 1; i < d.count; ++i)
    practice = practice || TelnetTargetOf(d.entries[static_cast<std::size_t>(i)].number) == "127.0.0.1:2002";
  EXPECT_TRUE(practice) << "the sample directory has the practice game";
}

TEST(DialDirectory, TheCommandLinesHostIsAddedUnlessAnEntryNamesIt) {
  struct Case {
    std::string target;
    bool added;
  };
  // The host is compared with each entry as SameTelnetTarget does: letter case and an omitted port
  // 23 do not make a new entry, but another host name does.
  const std::vector<Case> cases = {
      {"bbs.example.org:2323", true},
      {"127.0.0.1:2002", false},       // the built-in entry
      {"BBS.Example.ORG:23", false},   // the file's entry, however written
      {"bbs.example.org", false},      // port 23 unless given
      {"localhost:2002", true},        // another name is another host
  };
  for (const Case& c : cases) {
    DialDirectory d;
    ParseDialDirectory(Lines{"INIT", "DIAL", "Home;telnet://bbs.example.org:23", "Modem;555-1212"}, d);
    AddCommandLineHost(d, c.target);
    ASSERT_EQ(d.count, c.added ? 4 : 3) << c.target;
    if (c.added) {
      EXPECT_EQ(d.entries[3].name, kCommandLineHostName);
      EXPECT_EQ(d.entries[3].number, "telnet://" + c.target);
    }
  }
  // Even a full directory takes it, in the slot kept for it.
  Lines many{"I", "D"};
  for (int i = 0; i < kMaxDialEntries + 5; ++i) many.push_back("Board " + std::to_string(i) + ";" + std::to_string(i));
  DialDirectory d;
  ParseDialDirectory(many, d);
  AddCommandLineHost(d, "bbs.example.org");
  // A directory already at kMaxDialEntries still takes the host, and the count becomes kDialSlots.
  EXPECT_EQ(d.count, kDialSlots);
  EXPECT_EQ(d.entries[kDialSlots - 1].number, "telnet://bbs.example.org");
}

TEST(DialDirectory, TheCommandLinesSshHostIsAddedAsItIsUnlessAnEntryNamesIt) {
  struct Case {
    std::string target;
    bool added;
  };
  // The file's SSH entry gives no port, so it is taken as port 22 and matches the first target.
  // The telnet entry on port 22 matches no SSH target.
  const std::vector<Case> cases = {
      {"ssh://rex@bbs.example.org:22", false},  // the file's entry, port 22 unless given
      {"ssh://ann@bbs.example.org:22", true},   // another user is another entry
      {"ssh://rex@bbs.example.org:2222", true},
  };
  for (const Case& c : cases) {
    DialDirectory d;
    ParseDialDirectory(Lines{"INIT", "DIAL", "Home;ssh://rex@BBS.example.org", "Telnet;telnet://bbs.example.org:22"}, d);
    AddCommandLineHost(d, c.target);
    ASSERT_EQ(d.count, c.added ? 4 : 3) << c.target;
    if (c.added) EXPECT_EQ(d.entries[3].number, c.target);
  }
}

TEST(DialDirectory, InitStringSentOnlyWithoutCarrier) {
  for (bool carrier : {false, true}) {
    testing::TempDir dir;
    // The file is written in lower case and is still found under the upper-case name.
    dir.Write("verada.lst", "INIT;ATZ\nDIAL;ATDT\n");
    testing::TestTerminal tt;
    tt.line.carrier = carrier;
    tt.OpenLine();
    LoadDialDirectory(tt.t, "VERADA.LST");
    EXPECT_EQ(tt.line.sent, carrier ? "" : "ATZ\r") << carrier;
  }
}

TEST(DialDirectory, OddFileContentNeverBreaksIt) {
  testing::TempDir dir;
  // Builds a file with a 4000-character init string, all 256 byte values, lines of only
  // semicolons, an empty line, and a last line with no line end.
  std::string junk = "INIT;" + std::string(4000, 'Z') + "\n";
  for (int i = 0; i < 256; ++i) junk.push_back(static_cast<char>(i));
  junk += "\n;;;;\n\n" + std::string(300, ';') + "\nName;" + std::string(500, '9');  // no line end
  dir.Write("VERADA.LST", junk);
  testing::TestTerminal tt;
  LoadDialDirectory(tt.t, "VERADA.LST");
  // The init string is cut to at most 255 characters.
  EXPECT_LE(tt.t.dial.initString.size(), 255u);
  // The byte run holds a line feed, so its second half is an entry line
  // of its own (it holds ";" and "." too).
  ASSERT_EQ(tt.t.dial.count, 3);
  EXPECT_EQ(tt.t.dial.entries[2].name, "Name");
  // "Name;" is 5 characters, so cutting the line at 255 leaves 250 of the 500 nines as the number.
  EXPECT_EQ(tt.t.dial.entries[2].number.size(), 250u);  // the line is cut at 255
}

TEST(DialDirectoryDeathTest, MissingFileEndsWithCode1) {
  testing::TempDir dir;
  testing::TestTerminal tt;
  // A missing directory file ends the process with exit code 1, and its output must match "No
  // VERADA.LST found".
  EXPECT_EXIT(LoadDialDirectory(tt.t, "VERADA.LST"), ::testing::ExitedWithCode(1),
              "No VERADA.LST found");
}

}  // namespace
}  // namespace corvane
