// The advice pages: the eight topics with their page counts and colours,
// every page fitting above the prompt, and the menu's choices.
#include "shell/tips.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// One row per menu topic: the key typed to choose it, the exact text that follows "key)" on the
// menu (leading and trailing spaces included), and how many pages the topic has.
struct ExpectedTopic {
  char key;
  std::string_view menuText;
  std::size_t pages;
};

// Listed in menu order, because the tests match topics, and menu rows 9 onward, to these entries
// by position.
constexpr std::array<ExpectedTopic, 8> kExpected{{
    {'A', " Getting Started. ", 2},
    {'B', " More of Getting Started. ", 4},
    {'C', " The Well-Fed Planet.", 13},
    {'D', " A Corporate Strategy.", 5},
    {'E', " Eprobing The Universe.", 3},
    {'F', " The (In)famous 1.03d Bug List.", 10},
    {'G', " The Evil ISS.", 3},
    {'H', " A Tradewars Glossary.", 3},
}};

TEST(AdviceTopics, MenuOrderAndPageCounts) {
  const auto topics = AdviceTopics();
  // ASSERT rather than EXPECT, so the loop below never indexes past the end of either list when
  // the counts differ.
  ASSERT_EQ(topics.size(), kExpected.size());
  for (std::size_t i = 0; i < topics.size(); ++i) {
    SCOPED_TRACE(kExpected[i].key);
    EXPECT_EQ(topics[i]->key, kExpected[i].key);
    EXPECT_EQ(topics[i]->menuText, kExpected[i].menuText);
    EXPECT_EQ(topics[i]->pages.size(), kExpected[i].pages);
  }
}

// Checks each page's lines as PageLines returns them, with no terminal involved: they fit in
// kTopicPageRows, are narrower than the screen and printable, and have the colours the page layout
// needs.
TEST(AdviceTopics, EveryPageFitsAboveThePromptInItsColours) {
  for (const AdviceTopic* topic : AdviceTopics()) {
    for (std::size_t page = 0; page < topic->pages.size(); ++page) {
      SCOPED_TRACE(std::string(1, topic->key) + " page " + std::to_string(page + 1));
      const std::vector<TopicLine> lines = PageLines(*topic, page);
      EXPECT_LE(static_cast<int>(lines.size()), kTopicPageRows);
      // Index of the first body line: 0 on later pages, 2 on a first page, after the title and the
      // source.
      std::size_t body = 0;
      if (page == 0) {
        // Three lines at least, so lines[0] and lines[1] can be read and one body line remains.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0].colour, colour::LightRed);
        EXPECT_EQ(lines[0].text, topic->title);
        EXPECT_EQ(lines[1].colour, colour::LightCyan);
        EXPECT_FALSE(topic->source.empty()) << "every topic names who wrote it";
        EXPECT_EQ(lines[1].text, topic->source);
        body = 2;
      }
      // Counts non-empty body lines, not words: a page with six such lines passes and one with
      // five fails.
      std::size_t words = 0;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = lines[i].text;
        // Shorter than a row, so writing a line never wraps onto the next.
        EXPECT_LT(text.size(), static_cast<std::size_t>(kScreenColumns)) << text;
        // 32 to 126 is the printable ASCII range, so tabs, control bytes and high bytes all fail.
        for (char c : text) EXPECT_TRUE(c >= 32 && c <= 126) << "plain printable text: " << text;
        if (i >= body) {
          EXPECT_EQ(lines[i].colour, colour::Yellow);
          words += text.empty() ? 0 : 1;
        }
      }
      EXPECT_GT(words, 5u) << "a page says something";
    }
  }
}

// Alt-Z driven by a script: answers for the menu in order, and for each
// page prompt Enter unless the test says ESC. Each page is noted as shown.
class Tips : public ::testing::Test {
 protected:
  // A snapshot taken each time the topic stops at its page prompt.
  struct ShownPage {
    std::vector<std::string> rows;  // window rows 1..24
    std::vector<int> attributes;    // of column 1 of each row
  };

  // Installs the hook that the fake console calls whenever it has no keys left. At the menu it
  // types the next scripted answer. At a page prompt it records screen rows 2 to 25 and presses
  // Enter, or ESC on the chosen page. On any other screen it types nothing.
  Tips() {
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    tt.console.whenEmpty = [this](FakeConsole& keys) {
      if (AtMenu()) {
        ++menusShown;
        // Throwing ends a run whose script is too short, instead of leaving the menu waiting for
        // keys forever.
        if (answers.empty()) throw KeysExhausted();
        keys.Type(answers.front());
        answers.erase(answers.begin());
      } else if (AtPagePrompt()) {
        ShownPage page;
        // Rows 2 to 25 are stored from index 0, so rows[0] is screen row 2, where a page's first
        // line appears.
        for (int r = 2; r <= 25; ++r) {
          page.rows.push_back(tt.Row(r));
          page.attributes.push_back(tt.Attr(1, r));
        }
        pages.push_back(page);
        // The page has just been pushed, so pages.size() is its 1-based number. 27 is ESC and 13
        // is Enter. With escapeOnPage at 0 this never matches, so every page gets Enter.
        keys.Key(escapeOnPage == pages.size() ? 27 : 13);
      }
    };
  }

  bool AtMenu() const { return tt.Row(6).starts_with("Corvane Help Screen:"); }
  bool AtPagePrompt() const { return tt.Row(24).starts_with("Press ENTER to continue, ESC to exit."); }

  TestTerminal tt;
  std::vector<std::string> answers;
  std::vector<ShownPage> pages;
  std::size_t escapeOnPage = 0;  // 1-based page answered with ESC; 0 none
  int menusShown = 0;
};

// Replaces the fixture's hook for this test. The first time the menu waits, it records all 25 rows
// and the attributes at columns 1 and 4 of rows 9 to 17, then types X to leave.
TEST_F(Tips, MenuLayoutAndColours) {
  std::vector<std::string> rows;
  std::vector<int> keyAttributes, textAttributes;
  tt.console.whenEmpty = [&](FakeConsole& keys) {
    for (int r = 1; r <= 25; ++r) rows.push_back(tt.Row(r));
    for (int r = 9; r <= 17; ++r) {
      keyAttributes.push_back(tt.Attr(1, r));
      textAttributes.push_back(tt.Attr(4, r));
    }
    EXPECT_EQ(tt.Attr(1, 6), 0x0C) << "heading in light red on black";
    EXPECT_EQ(tt.t.screen.model.cursorRow, 18) << "the answer is read on row 17";
    EXPECT_EQ(tt.t.screen.model.cursorColumn, 1);
    keys.Type("X\r");
  };
  TipsMenu(tt.t);
  // rows starts at index 0: rows[5] is screen row 6, rows[8 + i] is row 9 + i, and rows[16] is row
  // 17.
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[5].substr(0, 20), "Corvane Help Screen:");
  for (std::size_t i = 0; i < kExpected.size(); ++i) {
    const std::string item = std::string(1, kExpected[i].key) + ")" + std::string(kExpected[i].menuText);
    // For the first entry, item is "A) Getting Started. ".
    EXPECT_EQ(rows[8 + i].substr(0, item.size()), item);
  }
  EXPECT_EQ(rows[16].substr(0, 22), "X) Exit to Main Menu. ");
  // Rows 9 to 17 include the exit line, so all nine rows are checked.
  for (int a : keyAttributes) EXPECT_EQ(a, 0x0E);
  for (int a : textAttributes) EXPECT_EQ(a, 0x03);
}

TEST_F(Tips, ChoicesFromTheTypedLine) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    std::vector<char> topicsShown;  // by the title of their first page
    int menus;
  };
  const Case cases[] = {
      {"upper case", {"A\r", "X\r"}, {'A'}, 2},
      {"lower case chooses the same", {"h\r", "x\r"}, {'H'}, 2},
      {"only the first character counts", {"gX\r", "xa\r"}, {'G'}, 2},
      {"unknown and empty answers show the menu again", {"z\r", "\r", "9\r", "X\r"}, {}, 4},
      {"ESC in the editor is an empty answer", {"b\x1b", "X\r"}, {}, 2},
  };
  // One fixture serves every case, so answers, pages and menusShown are reset each time.
  // escapeOnPage stays 0, so each page is left with Enter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers = c.answers;
    pages.clear();
    menusShown = 0;
    TipsMenu(tt.t);
    EXPECT_EQ(menusShown, c.menus);
    std::vector<char> shown;
    // Each recorded page whose top row starts with a topic's title adds that topic's key.
    for (const ShownPage& p : pages)
      for (const AdviceTopic* topic : AdviceTopics())
        if (p.rows[0].starts_with(topic->title)) shown.push_back(topic->key);
    EXPECT_EQ(shown, c.topicsShown);
  }
}

// Opens every topic from the menu and compares each recorded page, row by row, with the page's
// lines from PageLines.
TEST_F(Tips, EveryPageIsShownWithItsColoursAndTheTitleOnTop) {
  for (const AdviceTopic* topic : AdviceTopics()) {
    SCOPED_TRACE(topic->key);
    answers = {std::string(1, topic->key) + "\r", "X\r"};
    pages.clear();
    TipsMenu(tt.t);
    ASSERT_EQ(pages.size(), topic->pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const std::vector<TopicLine> lines = PageLines(*topic, p);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string expected = std::string(lines[i].text) +
                                     std::string(kScreenColumns - lines[i].text.size(), ' ');
        EXPECT_EQ(pages[p].rows[i], expected);
        // Only column 1's attribute is recorded, so lines that are empty or start with a space are
        // skipped, because that cell holds a blank.
        if (!lines[i].text.empty() && lines[i].text.front() != ' ') {
          EXPECT_EQ(pages[p].attributes[i], lines[i].colour);
        }
      }
      // rows[21] is screen row 23, the rule of 38 '=' just above the prompt on row 24.
      EXPECT_EQ(pages[p].rows[21].substr(0, 38), std::string(38, '='));
    }
  }
}

TEST_F(Tips, EscOnAPageEndsTheTopic) {
  answers = {"C\r", "X\r"};
  // Topic C has 13 pages, and ESC on page 1 leaves after the first.
  escapeOnPage = 1;
  TipsMenu(tt.t);
  EXPECT_EQ(pages.size(), 1u) << "the other twelve pages are not shown";
  EXPECT_EQ(menusShown, 2);
}

// Saves the screen's cells and cursor before the menu runs, and checks that they, the depth and
// the attribute are back afterwards.
TEST_F(Tips, ScreenComesBackAfterTheMenu) {
  Screen& s = tt.t.screen;
  DrawStatusLine(s);
  GoTo(s, 12, 20);
  const Cells before = s.model.cells;
  answers = {"E\r", "X\r"};
  TipsMenu(tt.t);
  EXPECT_EQ(s.model.cells, before);
  EXPECT_EQ(s.depth, 0);
  EXPECT_EQ(s.attribute, 0x0F);
  // GoTo(s, 12, 20) set column 12 and row 20, so GoTo takes the column first.
  EXPECT_EQ(CursorColumn(s), 12);
  EXPECT_EQ(CursorRow(s), 20);
}

}  // namespace
}  // namespace corvane::testing
