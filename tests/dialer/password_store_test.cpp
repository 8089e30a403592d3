// The private password file: made private from its first byte whatever
// the umask, refused (never read, never replaced) when anyone else may
// read it or it is not the player's own regular file, and every byte of
// a password kept as it was typed.
#include "dialer/password_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 0777;
}

const PasswordKey kBoard{"ssh://ann@s.example.org:22", "ann"};
const PasswordKey kOther{"tw.example.org:2300", "rex"};

TEST(PasswordStore, RoundTripKeepsEveryByteAndEachKeyApart) {
  testing::TempDir dir;
  // Tabs, line ends and high bytes must not break the file's lines apart.
  const std::string odd = "pa\tss\nword\r\xff;#";
  ASSERT_EQ(SavePassword(kPasswordFile, kBoard, odd), "");
  ASSERT_EQ(SavePassword(kPasswordFile, kOther, "second"), "");
  ASSERT_EQ(SavePassword(kPasswordFile, kOther, "replaced"), "");

  const PasswordFile file = ReadPasswordFile(kPasswordFile);
  EXPECT_EQ(file.refusal, "");
  ASSERT_EQ(file.saved.size(), 2u);
  std::optional<Secret> got = FindPassword(file, kBoard);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Reveal(), odd);
  got = FindPassword(file, kOther);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Reveal(), "replaced");
  EXPECT_FALSE(FindPassword(file, PasswordKey{"tw.example.org:2300", "someone"}));

  // Not there in the clear.
  const std::string text = dir.Read(kPasswordFile);
  EXPECT_EQ(text.find("replaced"), std::string::npos) << text;

  ASSERT_EQ(ForgetPassword(kPasswordFile, kOther), "");
  EXPECT_FALSE(FindPassword(ReadPasswordFile(kPasswordFile), kOther));
  EXPECT_TRUE(FindPassword(ReadPasswordFile(kPasswordFile), kBoard));
}

TEST(PasswordStore, MadePrivateWhateverTheUmask) {
  testing::TempDir dir;
  const mode_t before = ::umask(0);
  const std::string made = SavePassword(kPasswordFile, kBoard, "pw");
  ::umask(before);
  ASSERT_EQ(made, "");
  EXPECT_EQ(ModeOf(kPasswordFile), 0600u);
  EXPECT_FALSE(fs::exists(std::string(kPasswordFile) + ".new"));
}

TEST(PasswordStore, AFileOthersMayReadIsRefusedAndLeftAlone) {
  struct Case {
    unsigned mode;
    const char* said;
  };
  for (const Case& c : {Case{0644, "mode 0644"}, Case{0640, "mode 0640"}, Case{0602, "mode 0602"},
                        Case{0660, "mode 0660"}}) {
    SCOPED_TRACE(c.said);
    testing::TempDir dir;
    ASSERT_EQ(SavePassword(kPasswordFile, kBoard, "pw"), "");
    const std::string before = dir.Read(kPasswordFile);
    ASSERT_EQ(::chmod(kPasswordFile, c.mode), 0);

    const PasswordFile file = ReadPasswordFile(kPasswordFile);
    EXPECT_TRUE(file.saved.empty());
    EXPECT_NE(file.refusal.find(c.said), std::string::npos) << file.refusal;
    EXPECT_NE(file.refusal.find("chmod 600"), std::string::npos) << file.refusal;
    // Saving another does not quietly replace the exposed file either.
    EXPECT_NE(SavePassword(kPasswordFile, kOther, "x"), "");
    EXPECT_EQ(dir.Read(kPasswordFile), before);
    EXPECT_EQ(ModeOf(kPasswordFile), c.mode);
  }
}

TEST(PasswordStore, NotARegularFileOfThePlayersOwnIsRefused) {
  testing::TempDir dir;
  {
    std::ofstream("elsewhere") << "x\ty\t7077\n";
    ::chmod("elsewhere", 0600);
    fs::create_symlink("elsewhere", kPasswordFile);
    const PasswordFile file = ReadPasswordFile(kPasswordFile);
    EXPECT_NE(file.refusal.find("symbolic link"), std::string::npos) << file.refusal;
    EXPECT_TRUE(file.saved.empty());
    fs::remove(kPasswordFile);
  }
  {
    // A FIFO must be refused, not hang the program waiting for a writer.
    ASSERT_EQ(::mkfifo(kPasswordFile, 0600), 0);
    const PasswordFile file = ReadPasswordFile(kPasswordFile);
    EXPECT_NE(file.refusal.find("not a regular file"), std::string::npos) << file.refusal;
    fs::remove(kPasswordFile);
  }
  {
    fs::create_directory(kPasswordFile);
    ::chmod(kPasswordFile, 0700);
    EXPECT_NE(ReadPasswordFile(kPasswordFile).refusal.find("not a regular file"), std::string::npos);
    fs::remove(kPasswordFile);
  }
  // Another owner: the check itself, since a test cannot give a file away
  // unless run as root.
  EXPECT_NE(PasswordFileRefusal("PASSWORDS", 0100600, ::geteuid() + 1, true).find("another user"),
            std::string::npos);
  EXPECT_EQ(PasswordFileRefusal("PASSWORDS", 0100600, ::geteuid(), true), "");
}

TEST(PasswordStore, ALeftoverOrPlantedNewFileIsNotFollowed) {
  testing::TempDir dir;
  // A link where the new file is made must not send the passwords to its
  // target.
  std::ofstream("target") << "untouched";
  fs::create_symlink("target", std::string(kPasswordFile) + ".new");
  ASSERT_EQ(SavePassword(kPasswordFile, kBoard, "pw"), "");
  EXPECT_EQ(dir.Read("target"), "untouched");
  EXPECT_TRUE(FindPassword(ReadPasswordFile(kPasswordFile), kBoard));
}

TEST(PasswordStore, KeysThatWouldBreakTheFileAreNotSaved) {
  testing::TempDir dir;
  EXPECT_NE(SavePassword(kPasswordFile, PasswordKey{"", "ann"}, "pw"), "");
  EXPECT_NE(SavePassword(kPasswordFile, PasswordKey{"host:23", "a\tb"}, "pw"), "");
  EXPECT_NE(SavePassword(kPasswordFile, PasswordKey{"host:23\nx", "ann"}, "pw"), "");
  EXPECT_FALSE(fs::exists(kPasswordFile));
}

}  // namespace
}  // namespace corvane
