// Opening a named file as a regular file only: what each kind of name
// gives, that nothing blocks or is emptied before the check, and that the
// descriptor is an ordinary blocking one afterwards.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// One parameterized case: make prepares NAME in the temp directory, access and links are passed to
// OpenRegular, and err is the expected errno, or kNotRegular when NAME is not a regular file.
struct OpenCase {
  const char* what;
  std::function<void(const TempDir&)> make;  // makes "NAME" (or not)
  FileAccess access;
  Links links;
  int err;  // 0: opened
};

// By name: the bytes of the struct (padding too) are no way to print it.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.what; }

class OpenRegularTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenRegularTest, GivesTheFileOrWhyNot) {
  const OpenCase& c = GetParam();
  TempDir dir;
  // TARGET is written before every case so the final check can see whether following or refusing a
  // link emptied what the link points to.
  dir.Write("TARGET", "kept");
  c.make(dir);
  Result<UniqueFd> r = OpenRegular("NAME", c.access, c.links);
  if (c.err == 0) {
    ASSERT_TRUE(r.ok()) << r.error().what;
    EXPECT_TRUE(r.value().valid());
    EXPECT_EQ(::fcntl(r.value().get(), F_GETFL) & O_NONBLOCK, 0) << "blocking once open";
    EXPECT_NE(::fcntl(r.value().get(), F_GETFD) & FD_CLOEXEC, 0) << "not inherited by a child";
  } else {
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().err, c.err);
    // The error text must start with the name and ": "; rfind at position 0 serves as a prefix
    // test.
    EXPECT_EQ(r.error().what.rfind("NAME: ", 0), 0u) << r.error().what;
  }
  EXPECT_EQ(dir.Read("TARGET"), "kept") << "what a link leads to is never emptied when refused";
}

// Case makers: each leaves NAME missing, a regular file, a directory, a fifo, or a symlink to
// TARGET or to /dev/null.
void Nothing(const TempDir&) {}
void Plain(const TempDir& d) { d.Write("NAME", "text"); }
void Directory(const TempDir&) { fs::create_directory("NAME"); }
void Fifo(const TempDir&) { ASSERT_EQ(::mkfifo("NAME", 0600), 0); }
void LinkToFile(const TempDir&) { fs::create_symlink("TARGET", "NAME"); }
void LinkToNull(const TempDir&) { fs::create_symlink("/dev/null", "NAME"); }

// The case names double as test names through the final lambda, so they must stay unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenRegularTest,
    ::testing::Values(
        OpenCase{"plain", Plain, FileAccess::Read, Links::Refuse, 0},
        OpenCase{"missing", Nothing, FileAccess::Read, Links::Follow, ENOENT},
        OpenCase{"missing_created", Nothing, FileAccess::Create, Links::Refuse, 0},
        OpenCase{"missing_to_write", Nothing, FileAccess::Write, Links::Follow, ENOENT},
        OpenCase{"directory", Directory, FileAccess::Read, Links::Follow, kNotRegular},
        OpenCase{"fifo_read", Fifo, FileAccess::Read, Links::Follow, kNotRegular},
        // No reader: a blocking open would wait here for ever.
        OpenCase{"fifo_create", Fifo, FileAccess::Create, Links::Follow, ENXIO},
        OpenCase{"device", LinkToNull, FileAccess::Read, Links::Follow, kNotRegular},
        OpenCase{"device_create", LinkToNull, FileAccess::Create, Links::Follow, kNotRegular},
        OpenCase{"link_followed", LinkToFile, FileAccess::Read, Links::Follow, 0},
        OpenCase{"link_refused", LinkToFile, FileAccess::Read, Links::Refuse, ELOOP},
        OpenCase{"link_refused_create", LinkToFile, FileAccess::Create, Links::Refuse, ELOOP}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.what); });

TEST(OpenRegular, CreateEmptiesAnExistingFileAndAReadLeavesItWhole) {
  TempDir dir;
  dir.Write("DATA", "old contents");
  { ASSERT_TRUE(OpenRegular("DATA", FileAccess::Read, Links::Refuse).ok()); }
  EXPECT_EQ(dir.Read("DATA"), "old contents");
  { ASSERT_TRUE(OpenRegular("DATA", FileAccess::Write, Links::Refuse).ok()); }
  EXPECT_EQ(dir.Read("DATA"), "old contents") << "Write keeps what is there";
  { ASSERT_TRUE(OpenRegular("DATA", FileAccess::Create, Links::Refuse).ok()); }
  EXPECT_EQ(dir.Read("DATA"), "");
}

TEST(OpenRegular, AnEmptyNameIsNoFile) {
  Result<UniqueFd> r = OpenRegular("", FileAccess::Read, Links::Follow);
  ASSERT_FALSE(r.ok());
  // An empty name is reported like a missing file, with ENOENT.
  EXPECT_EQ(r.error().err, ENOENT);
}

TEST(OpenRegular, TheDescriptorIsClosedWithItsOwner) {
  TempDir dir;
  dir.Write("DATA", "x");
  int fd = -1;
  {
    Result<UniqueFd> r = OpenRegular("DATA", FileAccess::Read, Links::Follow);
    ASSERT_TRUE(r.ok());
    fd = r.value().get();
    // The raw number is valid while the UniqueFd inside r is alive.
    EXPECT_EQ(::fcntl(fd, F_GETFD) >= 0, true);
  }
  // Once r goes out of scope the number must be closed, so fcntl fails and sets errno to EBADF.
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);
}

TEST(FileStatus, TrueMeansSuccessAndTheFirstFailureIsKept) {
  // FileStatus converts to true on success and to false when it holds a FileError.
  const FileStatus ok = Succeeded();
  const FileStatus full = FileError{ENOSPC, "A: full"};
  const FileStatus gone = FileError{EIO, "A: gone"};
  EXPECT_TRUE(ok);
  EXPECT_FALSE(full);
  EXPECT_TRUE(FirstFailure(ok, ok));
  // FirstFailure gives its first argument if that failed, otherwise the second, so of two failures
  // the earlier one, A: full, wins.
  EXPECT_EQ(FirstFailure(full, gone).error().what, "A: full");
  EXPECT_EQ(FirstFailure(ok, gone).error().what, "A: gone");
  EXPECT_EQ(FirstFailure(full, ok).error().what, "A: full");
}

}  // namespace
}  // namespace corvane
