#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <vector>

#include "core/config.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

using testing::TempDir;
using testing::TestTerminal;
using Words = std::vector<std::string>;

TEST(PortSettings, CommandLineSettlesBothWithoutReadingTheFile) {
  TempDir dir;
  dir.Write("CRVN.CFG", "PROGRAM = /bin/true\nCOM3 19200\n");
  auto s = ReadPortSettings(Words{"port", "2", "speed", "9600"});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->port, 2);
  EXPECT_EQ(s->speed, 9600u);
  // Prefix words and two "port" pairs also count as two.
  s = ReadPortSettings(Words{"PORT2", "4", "port", "1"});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->port, 1);
}

TEST(PortSettings, ConfigurationLineTwo) {
  struct Case {
    std::string file;
    Words args;
    bool settled;
    int port;
    unsigned speed;
  };
  const std::vector<Case> cases = {
      {"x\nCOM3 19200\n", {}, true, 3, 19200},
      {"x\nCom4=38400\n", {}, true, 4, 38400},
      {"x\r\nCOM1 = 2400\r\n", {}, true, 1, 2400},
      {"x\nCOM2\n", {}, false, 0, 0},               // one word
      {"x\nCOM2 fast\n", {}, false, 0, 0},          // speed not a number
      {"x\nCOM2 2400 8N1\n", {}, false, 0, 0},      // three words
      {"only one line\n", {}, false, 0, 0},         // empty line 2
      {"x\nCO 2400\n", {}, true, 0, 2400},          // no 4th character: no port
      {"x\nCOM2 115200\n", {}, true, 2, 115200},
      {"x\nCOM2 999999\n", {}, false, 0, 0},        // does not fit
      {"x\nCOM3 19200\n", {"port", "2"}, true, 3, 19200},  // one pair is not enough
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("CRVN.CFG", c.file);
    auto s = ReadPortSettings(c.args);
    ASSERT_EQ(s.has_value(), c.settled) << c.file;
    if (s) {
      EXPECT_EQ(s->port, c.port) << c.file;
      EXPECT_EQ(s->speed, c.speed) << c.file;
    }
  }
}

TEST(PortSettings, FallsBackToHalvordAndToNothing) {
  TempDir dir;
  EXPECT_FALSE(ReadPortSettings({}));
  dir.Write("halvord.cfg", "x\nCOM2 1200\n");  // found whatever its case
  auto s = ReadPortSettings({});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->speed, 1200u);
}

TEST(ExternalProgramPath, LastWordOfLineOne) {
  struct Case {
    std::string file;
    bool configured;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"PROGRAM = /usr/bin/mapper\n", true, "/usr/bin/mapper"},
      {"/bin/sh\n", true, "/bin/sh"},
      {"  = \t\nCOM1 2400\n", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("CRVN.CFG", c.file);
    TestTerminal tt;
    ReadExternalProgramPath(tt.t);
    EXPECT_EQ(tt.t.core.ExternalPathConfigured, c.configured) << c.file;
    EXPECT_EQ(tt.t.core.ExternalProgramPath, c.path) << c.file;
  }
}

TEST(ConfigFile, OddContentNeverBreaksIt) {
  TempDir dir;
  std::string junk(5000, 'A');
  junk += "\n";
  for (int i = 0; i < 256; ++i) junk.push_back(static_cast<char>(i));
  junk += "\nCOM2 2400";  // no final line end
  dir.Write("CRVN.CFG", junk);
  auto lines = ReadConfigFile();
  ASSERT_TRUE(lines);
  EXPECT_EQ((*lines)[0].size(), 255u);
  TestTerminal tt;
  ReadExternalProgramPath(tt.t);
  EXPECT_LE(tt.t.core.ExternalProgramPath.size(), 255u);
  auto s = ReadPortSettings({});
  ASSERT_FALSE(s);  // line 2 is the binary junk, line 3 is not read for ports
}

// Names that lead to no file to read: each is refused at once with the
// reason (a FIFO without a writer used to hold the start; /dev/zero spun
// it for ever), and HALVORD.CFG is still tried after a refused CRVN.CFG.
TEST(ConfigFile, OnlyARegularFileOfBoundedSizeIsRead) {
  struct Case {
    const char* what;
    void (*make)();
    const char* refusal;
  };
  const std::vector<Case> cases = {
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("CRVN.CFG", 0600), 0); }, "not a regular file"},
      {"/dev/zero", [] { std::filesystem::create_symlink("/dev/zero", "CRVN.CFG"); }, "not a regular file"},
      {"a directory", [] { std::filesystem::create_directory("CRVN.CFG"); }, "not a regular file"},
      {"a huge file",
       [] {
         std::ofstream("CRVN.CFG").put('x');
         std::filesystem::resize_file("CRVN.CFG", kMaxSettingsFileBytes + 1);
       },
       "larger than 1024 KiB"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.make();
    std::string why;
    EXPECT_FALSE(ReadConfigFile(&why)) << c.what;
    EXPECT_EQ(why, std::string("CRVN.CFG: ") + c.refusal) << c.what;
    dir.Write("HALVORD.CFG", "/bin/true\nCOM2 2400\n");
    auto lines = ReadConfigFile(&why);
    ASSERT_TRUE(lines) << c.what;
    EXPECT_EQ((*lines)[0], "/bin/true") << c.what;
  }
}

TEST(ParseInteger, WholeWordsOnly) {
  EXPECT_EQ(ParseInteger("42", 0, 100), 42);
  EXPECT_EQ(ParseInteger("-3", -10, 10), -3);
  EXPECT_FALSE(ParseInteger("", 0, 100));
  EXPECT_FALSE(ParseInteger("-", 0, 100));
  EXPECT_FALSE(ParseInteger("4x", 0, 100));
  EXPECT_FALSE(ParseInteger("101", 0, 100));
  EXPECT_FALSE(ParseInteger("99999999999999999999", 0, 100));
}

TEST(TelnetTarget, FoundAfterTheWord) {
  EXPECT_EQ(TelnetTarget({"telnet", "bbs.example:2323"}), "bbs.example:2323");
  EXPECT_EQ(TelnetTarget({"port", "1", "TELNET", "h"}), "h");
  EXPECT_EQ(TelnetTarget({"telnet"}), "");
  EXPECT_EQ(TelnetTarget({"telnets", "h"}), "");
  // SSH: the address the dialer knows, port 22 unless given.
  EXPECT_EQ(TelnetTarget({"ssh", "rex@bbs.example.org"}), "ssh://rex@bbs.example.org:22");
  EXPECT_EQ(TelnetTarget({"SSH", "rex@h:2222"}), "ssh://rex@h:2222");
  // One the SSH line cannot read is left for it to say so.
  EXPECT_EQ(TelnetTarget({"ssh", "bbs.example.org"}), "ssh://bbs.example.org");
  EXPECT_EQ(TelnetTarget({"sshx", "rex@h"}), "");
}

}  // namespace
}  // namespace corvane
