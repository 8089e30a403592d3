// A disk that fills while the sector macros save their files: the save
// fails with the reason, no short file is left to pass for a whole one,
// the list in memory stays, and the program goes on (it used to end with
// a run-time error, taking the game connection with it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "sectors/level_files.h"
#include "sectors/sector_lists.h"
#include "sectors/text_file.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// The two ways a test meets a full disk: /dev/full (always there; every
// write fails with ENOSPC) under the file's name, or a real file system
// with no room left.
enum class Disk { DevFull, Tmpfs };

class FullDiskTest : public ::testing::TestWithParam<Disk> {
 protected:
  // The path a file named `name` should be written to so that it lands on
  // the full disk; empty (and the test skipped) where there is none.
  std::string OnFullDisk(const std::string& name) {
    if (GetParam() == Disk::DevFull) {
      fs::create_symlink("/dev/full", name);
      return name;
    }
    if (!tmpfs_) tmpfs_ = std::make_unique<FullTmpfs>((dir.path() / "full").string());
    if (!tmpfs_->Mounted()) return {};
    return "full/" + name;
  }
  void SkipWithoutDisk(const std::string& path) {
    if (path.empty()) GTEST_SKIP() << tmpfs_->Why();
  }

  TempDir dir;
  std::unique_ptr<FullTmpfs> tmpfs_;
};

// Enough lines that the writer's buffer must go to the disk before Close.
ExtremeSectorList LongList() {
  ExtremeSectorList l;
  for (int s = 1; s <= 5000; ++s) l.Append(s);
  return l;
}

TEST_P(FullDiskTest, SavingTheExtremeListFailsWithTheReasonAndKeepsTheList) {
  const std::string path = OnFullDisk("EXT.TXT");
  SkipWithoutDisk(path);
  const ExtremeSectorList list = LongList();
  const ExtremeFileWrite w = WriteExtremeFile(path, list);
  EXPECT_FALSE(w);
  EXPECT_EQ(w.refusal, "Error writing " + path + ": No space left on device");
  EXPECT_EQ(list.count, 5000);
  if (GetParam() == Disk::Tmpfs) {
    EXPECT_FALSE(fs::exists(path)) << "no short file is left behind";
  } else {
    EXPECT_TRUE(fs::exists("/dev/full")) << "a device is never removed";
  }
}

TEST_P(FullDiskTest, LevelFilesStopAtTheFirstFailedWriteAndTheListIsRefilled) {
  const std::string path = OnFullDisk("MAP.AST");
  SkipWithoutDisk(path);
  const std::string base = path.substr(0, path.size() - 4);
  constexpr int kSectors = 2000;
  WarpTable table;
  for (int s = 1; s < kSectors; ++s) table.AddWarp(s, s + 1);
  std::vector<std::uint8_t> levels;
  ComputeLevels(1, kSectors, table, levels);
  std::vector<bool> pending(kSectors + 1, false);
  pending[kSectors] = true;
  ExtremeSectorList extremes;
  const LevelFilesOutcome files =
      WriteLevelFiles(base, ReportKind::Ast, {kSectors, &table, &levels, &pending}, extremes);
  EXPECT_TRUE(files.written.empty());
  EXPECT_EQ(files.problems, (std::vector<std::string>{"Error writing " + path + ": No space left on device"}));
  EXPECT_FALSE(fs::exists(base + ".DIS")) << "the files after a failed write are not attempted";
  EXPECT_FALSE(fs::exists(base + ".EXT"));
  EXPECT_EQ(extremes.count, 1);
}

INSTANTIATE_TEST_SUITE_P(Disks, FullDiskTest, ::testing::Values(Disk::DevFull, Disk::Tmpfs),
                         [](const auto& info) { return info.param == Disk::DevFull ? "DevFull" : "Tmpfs"; });

TEST(TextFileWriter, AFileThatWasWrittenWholeReportsNothing) {
  TempDir dir;
  TextFileWriter f("ok.txt");
  ASSERT_TRUE(f.IsOpen());
  f.Line("1");
  EXPECT_TRUE(f.Close().ok());
  EXPECT_EQ(dir.Read("ok.txt"), "1\r\n");
}

}  // namespace
}  // namespace corvane::testing
