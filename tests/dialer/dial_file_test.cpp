#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/startup.h"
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
  ParseDialDirectory(Lines{"INIT", "DIAL;ATDP"}, d);
  EXPECT_EQ(d.initString, "");
  EXPECT_EQ(d.dialPrefix, "ATDP");
}

TEST(DialDirectory, EntriesAndTheirLimit) {
  Lines lines{"INIT;ATZ", "DIAL;ATDT", "Night Owl BBS;555-1212", "lonely",
              "1.800.555.1212"};
  DialDirectory d;
  ParseDialDirectory(lines, d);
  ASSERT_EQ(d.count, 3);
  EXPECT_EQ(d.entries[0].name, BuiltInBoard::name);
  EXPECT_EQ(d.entries[1].name, "Night Owl BBS");  // blanks stay in names
  EXPECT_EQ(d.entries[1].number, "555-1212");
  EXPECT_EQ(d.entries[2].name, "1");  // the dots split it
  EXPECT_EQ(d.entries[2].number, "800");

  Lines many{"I", "D"};
  for (int i = 0; i < 20; ++i) many.push_back("Board " + std::to_string(i) + ";" + std::to_string(i));
  ParseDialDirectory(many, d);
  EXPECT_EQ(d.count, 15);
  EXPECT_EQ(d.entries[14].name, "Board 13");
}

TEST(DialDirectory, InitStringSentOnlyWithoutCarrier) {
  for (bool carrier : {false, true}) {
    testing::TempDir dir;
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
  std::string junk = "INIT;" + std::string(4000, 'Z') + "\n";
  for (int i = 0; i < 256; ++i) junk.push_back(static_cast<char>(i));
  junk += "\n;;;;\n\n" + std::string(300, ';') + "\nName;" + std::string(500, '9');  // no line end
  dir.Write("VERADA.LST", junk);
  testing::TestTerminal tt;
  LoadDialDirectory(tt.t, "VERADA.LST");
  EXPECT_LE(tt.t.dial.initString.size(), 255u);
  // The byte run holds a line feed, so its second half is an entry line
  // of its own (it holds ";" and "." too).
  ASSERT_EQ(tt.t.dial.count, 3);
  EXPECT_EQ(tt.t.dial.entries[2].name, "Name");
  EXPECT_EQ(tt.t.dial.entries[2].number.size(), 250u);  // the line is cut at 255
}

TEST(DialDirectoryDeathTest, MissingFileEndsWithCode1) {
  testing::TempDir dir;
  testing::TestTerminal tt;
  EXPECT_EXIT(LoadDialDirectory(tt.t, "VERADA.LST"), ::testing::ExitedWithCode(1),
              "No VERADA.LST found");
}

}  // namespace
}  // namespace corvane
