// Alt-F: the path asked for, the entries listed and paged, the messages
// and the free-space line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "capture/directory_listing.h"
#include "support/capture_fixture.h"
#include "core/terminal.h"
#include "screen/windows.h"

namespace corvane {
namespace {

using testing::CaptureFixture;

// As the rows read with their trailing blank cut.
constexpr std::string_view kMore = " ****   Press enter for more... ***";
constexpr std::string_view kDone = " Press enter or ESC to continue.";

// The rows of the terminal window, trailing blanks cut.
std::vector<std::string> WindowRows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  std::string row;
  for (int n = 1; std::getline(in, row); ++n) {
    if (n == 1) continue;  // the status line
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

bool IsEntry(const std::string& row) {
  return row == " ." || row == " .." || (row.size() > 7 && row.ends_with(" bytes."));
}

// The entry lines written just before the last pause (a page prompt or
// the final one) back to the previous pause or the path prompt.
int EntriesBeforeLastPause(const std::string& screen) {
  std::vector<std::string> rows = WindowRows(screen);
  int last = -1;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    if (rows[i] == kMore || rows[i].starts_with(kDone)) last = i;
  }
  int n = 0;
  for (int i = last - 1; i >= 0 && rows[i] != kMore; --i)
    if (IsEntry(rows[static_cast<std::size_t>(i)])) ++n;
  return n;
}

struct Listing : CaptureFixture {
  // Runs Alt-F with the answer and Enter at every pause; the screen at the
  // final pause.
  std::string List(const std::string& answer) {
    answers = {answer + "\r"};
    for (int i = 0; i < 10; ++i) answers.push_back("\r");
    ListDirectory(t);
    return asked.back();
  }
  bool Shows(const std::string& screen, std::string_view text) {
    return screen.find(text) != std::string::npos;
  }
};

TEST_F(Listing, AnEmptyAnswerListsTheCurrentDirectoryAndItsFreeSpace) {
  dir.Write("TRADE.LOG", "12345");
  dir.Write("a-rather-long-file-name.txt", "");
  dir.Write("caf\u00e9.txt", "");
  std::filesystem::create_directory(dir.path() / "SUB");
  Receive("game text");
  const std::string before = ScreenText();

  const std::string shown = List("");
  EXPECT_TRUE(Shows(asked.front(), " Directory path:"));
  std::vector<std::string> rows = WindowRows(shown);
  auto has = [&](const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  EXPECT_TRUE(has(" TRADE.LOG        5 bytes."));
  EXPECT_TRUE(has(" a-rather-long-file-name.txt 0 bytes."));
  EXPECT_TRUE(has(" caf\x82.txt         0 bytes."));  // shown in code page 437
  EXPECT_TRUE(has(" ."));
  EXPECT_TRUE(has(" .."));
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                          [](const std::string& r) { return r.starts_with(" SUB "); }));
  EXPECT_EQ(EntriesBeforeLastPause(shown), 6);
  auto free = std::find_if(rows.begin(), rows.end(),
                           [](const std::string& r) { return r.ends_with(" Bytes Free."); });
  ASSERT_NE(free, rows.end());
  EXPECT_EQ(*std::next(free), kDone);
  // Afterwards the screen is as it was.
  EXPECT_EQ(ScreenText(), before);
}

TEST_F(Listing, FortyEntriesPauseAfterTheFifteenthAndThirtyFirst) {
  for (int i = 1; i <= 38; ++i) dir.Write("F" + std::to_string(100 + i) + ".TXT", "x");  // with . and ..
  List("");
  ASSERT_EQ(asked.size(), 4u);  // the path, two pages, the end
  EXPECT_TRUE(Shows(asked[1], kMore));
  EXPECT_EQ(EntriesBeforeLastPause(asked[1]), 15);
  EXPECT_EQ(EntriesBeforeLastPause(asked[2]), 16);
  EXPECT_EQ(EntriesBeforeLastPause(asked[3]), 9);
}

TEST_F(Listing, PausesAndTheEndTakeEnterOrEscapeOnly) {
  for (int i = 1; i <= 20; ++i) dir.Write("F" + std::to_string(100 + i), "");  // 22 with . and ..
  // The path; at the page pause a plain key (ignored), then ESC; at the
  // end an extended key whose scan code is 13 (not Enter), then Enter.
  answers = {"\r", "x", "\x1b", std::string("\0\r", 2), "\r"};
  ListDirectory(t);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(asked.size(), 5u);
}

TEST_F(Listing, MessagesAndFreeSpaceFollowThePattern) {
  std::filesystem::create_directories(dir.path() / "c");
  dir.Write("c/GAMES1.DAT", "abc");
  dir.Write("LOCAL.TXT", "");
  setenv("CORVANE_DRIVE_C", (dir.path() / "c").c_str(), 1);
  struct Case {
    std::string answer;
    std::string shows;
    bool freeLine;
  };
  const Case cases[] = {
      {"nosuch\\", " Directory not Found. ", false},
      {"\\no-such-top-level-dir\\", " Directory not Found. ", false},
      {"*.zzz", " File Not Found. ", false},
      {"LOCAL.TXT", " LOCAL.TXT        0 bytes.", false},
      {"C:\\GAMES", " GAMES1.DAT       3 bytes.", true},  // searches C:\GAMES*.*
      {"c:\\", " GAMES1.DAT       3 bytes.", true},
      {"K:LOCAL.TXT", " LOCAL.TXT        0 bytes.", true},  // not A to J: the current drive
      {"C:", " GAMES1.DAT       3 bytes.", true},  // C:*.*, the drive's own directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    asked.clear();
    const std::string shown = List(c.answer);
    EXPECT_TRUE(Shows(shown, c.shows)) << shown;
    EXPECT_EQ(Shows(shown, " Bytes Free."), c.freeLine);
  }
  unsetenv("CORVANE_DRIVE_C");
}

TEST(DirectoryPattern, EmptyAndDotlessAnswersGetStarDotStar) {
  EXPECT_EQ(DirectoryPattern(""), "*.*");
  EXPECT_EQ(DirectoryPattern("C:\\GAMES\\"), "C:\\GAMES\\*.*");
  EXPECT_EQ(DirectoryPattern("C:\\GAMES"), "C:\\GAMES*.*");
  EXPECT_EQ(DirectoryPattern("\\GAMES\\"), "\\GAMES\\*.*");
  EXPECT_EQ(DirectoryPattern("*.TXT"), "*.TXT");
}

TEST(DirectoryPattern, FreeSpaceIsShownForTheCurrentDriveOrALetterAToJ) {
  EXPECT_EQ(FreeSpaceDriveOf("*.*"), '\0');
  EXPECT_EQ(FreeSpaceDriveOf("C:\\GAMES*.*"), 'C');
  EXPECT_EQ(FreeSpaceDriveOf("j:*.*"), 'J');
  EXPECT_EQ(FreeSpaceDriveOf("K:\\*.*"), '\0');
  EXPECT_EQ(FreeSpaceDriveOf("\\GAMES\\*.*"), std::nullopt);
  EXPECT_EQ(FreeSpaceDriveOf("*.TXT"), std::nullopt);
}

}  // namespace
}  // namespace corvane
