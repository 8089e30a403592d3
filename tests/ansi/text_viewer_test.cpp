// The text viewer: asking for a file, paging 21 lines at a time, the end
// of a file (Ctrl-Z, missing last line end), long lines, and the screen
// given back afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ansi/text_viewer.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

constexpr std::string_view kContinue = " Press Enter to Continue ";
constexpr std::string_view kExit = " Press Enter to Exit ";

std::string Lines(int count, std::string_view ending = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + std::string(ending);
  return text;
}

std::string Trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// One page as it stood when the viewer waited at its prompt.
struct Page {
  std::vector<std::string> rows;  // window rows 1..24, trailing blanks cut
  std::string prompt;             // the row holding "Press Enter ..."
};

class Viewer : public ::testing::Test {
 protected:
  Viewer() {
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    // Every page prompt is answered with Enter; the page is noted first.
    tt.console.whenEmpty = [this](FakeConsole& keys) {
      const int promptRow = FindPrompt();
      if (promptRow == 0) return;  // not at a page prompt: run out of keys
      if (pages.size() > 50) throw KeysExhausted();
      Page page;
      for (int r = 2; r <= 25; ++r) page.rows.push_back(Trimmed(tt.Row(r)));
      page.prompt = page.rows[static_cast<std::size_t>(promptRow - 2)];
      pages.push_back(page);
      keys.Key(key::Enter);
    };
  }

  // Screen row of a page prompt with the cursor on the line below it.
  int FindPrompt() const {
    const int row = tt.t.screen.model.cursorRow - 1;
    if (row < 2) return 0;
    const std::string text = Trimmed(tt.Row(row));
    if (text == Trimmed(std::string(kContinue)) || text == Trimmed(std::string(kExit))) return row;
    return 0;
  }

  void View(std::string_view typed) {
    tt.console.Type(typed);
    ViewTextFile(tt.t);
  }

  // Every line the pages showed, in order.
  std::vector<std::string> ShownLines() const {
    std::vector<std::string> shown;
    for (const Page& p : pages)
      for (const std::string& r : p.rows) {
        if (r == Trimmed(std::string(kContinue)) || r == Trimmed(std::string(kExit))) break;
        if (!r.empty()) shown.push_back(r);
      }
    return shown;
  }

  TempDir dir;
  TestTerminal tt;
  std::vector<Page> pages;
};

TEST_F(Viewer, PagesOfTwentyOneLines) {
  struct Case {
    int lines;
    std::vector<std::string> prompts;
  };
  const Case cases[] = {
      {0, {" Press Enter to Exit"}},
      {1, {" Press Enter to Exit"}},
      {21, {" Press Enter to Exit"}},
      {22, {" Press Enter to Continue", " Press Enter to Exit"}},
      {42, {" Press Enter to Continue", " Press Enter to Exit"}},
      {43, {" Press Enter to Continue", " Press Enter to Continue", " Press Enter to Exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    pages.clear();
    dir.Write("NOTES.TXT", Lines(c.lines));
    View("NOTES.TXT\r");
    ASSERT_EQ(pages.size(), c.prompts.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].prompt, c.prompts[i]);
      const int first = static_cast<int>(i) * kViewerPageLines + 1;
      if (first <= c.lines) {
        EXPECT_EQ(pages[i].rows[0], "line " + std::to_string(first));
      }
      // An empty line stands between the text and the prompt.
      const int onPage = std::min(kViewerPageLines, c.lines - first + 1);
      EXPECT_EQ(pages[i].rows[static_cast<std::size_t>(std::max(onPage, 0))], "");
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= c.lines; ++i) expected.push_back("line " + std::to_string(i));
    EXPECT_EQ(ShownLines(), expected);
  }
}

TEST_F(Viewer, HowTheFileIsRead) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> shown;
  };
  const std::string longLine(300, 'x');
  const Case cases[] = {
      {"LF endings", "one\ntwo\n", {"one", "two"}},
      {"CR LF endings", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone CR endings", "one\rtwo\r", {"one", "two"}},
      {"no line end at the end", "one\ntwo", {"one", "two"}},
      {"Ctrl-Z ends the file", "one\ntwo\x1athree\nfour\n", {"one", "two"}},
      {"Ctrl-Z at a line start", "one\n\x1a" "two\n", {"one"}},
      {"tabs to the next multiple of eight", "a\tb\n\tc\n", {"a       b", "        c"}},
      {"control codes shown as glyphs", "a\bb\x07" "c\n", {"a\bb\x07" "c"}},
      {"255 characters kept, the rest skipped", longLine + "\nnext\n",
       {std::string(80, 'x'), std::string(80, 'x'), std::string(80, 'x'), std::string(15, 'x'),
        "next"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pages.clear();
    dir.Write("F.TXT", c.bytes);
    View("F.TXT\r");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].prompt, " Press Enter to Exit");
    EXPECT_EQ(ShownLines(), c.shown);
  }
  EXPECT_EQ(tt.console.bells, 0) << "a BEL in a viewed file does not ring";
}

TEST_F(Viewer, LongLinesEndAPageEarlyAndNothingIsLost) {
  // Each line takes three rows, so seven fill the 21 rows of a page.
  std::string text;
  for (char first = 'A'; first <= 'J'; ++first) text += first + std::string(199, '-') + "\n";
  dir.Write("WIDE.TXT", text);
  View("WIDE.TXT\r");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].prompt, " Press Enter to Continue");
  EXPECT_EQ(pages[0].rows[0].substr(0, 2), "A-");
  EXPECT_EQ(pages[0].rows[18].substr(0, 2), "G-");
  EXPECT_EQ(pages[1].rows[0].substr(0, 2), "H-");
  EXPECT_EQ(pages[1].prompt, " Press Enter to Exit");
}

TEST_F(Viewer, ANameThatDoesNotOpenIsAskedForAgain) {
  dir.Write("GOOD.TXT", "hello\n");
  std::filesystem::create_directory(dir.path() / "folder");
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  // A missing file, a directory and a pipe (which must not hang the
  // viewer) are all refused; names are taken as typed, case included.
  View("missing.txt\rfolder\rpipe\rgood.txt\rGOOD.TXT\r");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].rows[0], "hello");
  EXPECT_TRUE(tt.console.codes.empty());
}

TEST_F(Viewer, RetryPromptAndGivingUp) {
  Screen& s = tt.t.screen;
  for (int r = 2; r <= 25; ++r) s.model.at(5, r).ch = '#';
  GoTo(s, 10, 3);
  const Cells before = s.model.cells;
  std::vector<std::string> seen;
  int bannerAttribute = 0;
  tt.console.whenEmpty = [&](FakeConsole& keys) {
    for (int r = 1; r <= 25; ++r) seen.push_back(Trimmed(tt.Row(r)));
    bannerAttribute = tt.Attr(2, 1);
    keys.Key(key::Enter);  // an empty answer gives up
  };
  View("nothere\r");

  EXPECT_NE(std::find(seen.begin(), seen.end(), " Invalid Filename.  New Name for Text File?"),
            seen.end());
  EXPECT_EQ(seen[0], " === ALT V -- VIEWING TEXT FILE ===");
  EXPECT_EQ(bannerAttribute, 0x1F) << "the banner is white on blue";
  EXPECT_EQ(s.model.cells, before) << "the screen comes back as it was";
  EXPECT_EQ(s.depth, 0);
  EXPECT_EQ(s.attribute, 0x0F);
  EXPECT_EQ(CursorColumn(s), 10);
  EXPECT_EQ(CursorRow(s), 3);
}

TEST_F(Viewer, ScreenComesBackAfterViewing) {
  Screen& s = tt.t.screen;
  DrawStatusLine(s);
  GoTo(s, 4, 24);
  const Cells before = s.model.cells;
  dir.Write("NOTES.TXT", Lines(30));
  View("NOTES.TXT\r");
  EXPECT_EQ(pages.size(), 2u);
  EXPECT_EQ(s.model.cells, before);
  EXPECT_EQ(s.depth, 0);
  EXPECT_EQ(s.attribute, 0x0F);
  EXPECT_EQ(CursorColumn(s), 4);
  EXPECT_EQ(CursorRow(s), 24);
}

}  // namespace
}  // namespace corvane::testing
