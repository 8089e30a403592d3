// The word splitter and the case-insensitive prefix test.

#include "screen/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// Copies only the first count words, so stale entries past it never reach a comparison.
std::vector<std::string> Words(const WordList& list) {
  return std::vector<std::string>(list.words.begin(), list.words.begin() + list.count);
}

// Joins "w1" to "wn" with the separator: NumberedWords(3, "  ") is "w1  w2  w3".
std::string NumberedWords(int n, std::string_view separator) {
  std::string line;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) line += separator;
    line += "w" + std::to_string(i);
  }
  return line;
}

// A list holds at most kMaxWords words. Once 20 are kept, each further word overwrites the 20th,
// so 25 words end with "w25" in slot 20, and a long 20th word overwritten by "x" leaves none of
// its characters behind. Runs of delimiters and trailing ones add no words, an empty delimiter set
// keeps the whole line as one word, and only listed characters split, so with "?:" the lone blank
// between them is a word.
TEST(SplitWords, Table) {
  const std::string blanksTabsLineEnds = " \t\n\r";
  struct Case {
    const char* name;
    std::string delimiters;
    std::string line;
    std::vector<std::string> words;
  };
  std::vector<std::string> twentyOfTwentyFive;
  for (int i = 1; i <= 19; ++i) twentyOfTwentyFive.push_back("w" + std::to_string(i));
  twentyOfTwentyFive.push_back("w25");
  std::vector<std::string> exactlyTwenty;
  for (int i = 1; i <= 20; ++i) exactlyTwenty.push_back("w" + std::to_string(i));

  const Case cases[] = {
      {"game prompt", blanksTabsLineEnds, "  Command\tSector \r", {"Command", "Sector"}},
      {"empty line", blanksTabsLineEnds, "", {}},
      {"only delimiters", blanksTabsLineEnds, " \t \r\n  ", {}},
      {"runs of delimiters count as one", " ,", "a,, ,b", {"a", "b"}},
      {"no delimiters at all", "", "one two", {"one two"}},
      {"one word", " ", "Sector", {"Sector"}},
      {"delimiter set from the text", "?:", "Which sector? :[12]", {"Which sector", " ", "[12]"}},
      {"25 words: word 20 is the last", " ", NumberedWords(25, " "), twentyOfTwentyFive},
      {"25 words, trailing blanks", " ", NumberedWords(25, "  ") + "   ", twentyOfTwentyFive},
      {"exactly 20 words", " ", NumberedWords(20, " "), exactlyTwenty},
      {"a long 20th word is fully replaced", " ",
       NumberedWords(19, " ") + " averyveryverylongword x", [&] {
         std::vector<std::string> w(exactlyTwenty.begin(), exactlyTwenty.begin() + 19);
         w.push_back("x");
         return w;
       }()},
      {"high characters are ordinary", " ", "\xB3 \xC4\xC4", {"\xB3", "\xC4\xC4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WordList list;
    // Slot 5 is dirtied first to prove that each call clears every slot past the new count.
    list.words[5] = "stale";  // every word past the count comes back empty
    const int count = SplitWords(c.delimiters, c.line, list);
    EXPECT_EQ(count, static_cast<int>(c.words.size()));
    EXPECT_EQ(list.count, count);
    EXPECT_EQ(Words(list), c.words);
    for (int i = count; i < kMaxWords; ++i) EXPECT_EQ(list.words[static_cast<std::size_t>(i)], "");
  }
}

// The index operator counts from 1 and gives an empty string past the last word; Last returns the
// final word kept.
TEST(SplitWords, WordListAccessors) {
  WordList list;
  SplitWords(" ", "Enter your choice", list);
  EXPECT_EQ(list[1], "Enter");
  EXPECT_EQ(list[3], "choice");
  EXPECT_EQ(list[4], "");
  EXPECT_EQ(list.Last(), "choice");
}

// Case is ignored only for letters. "{" and "[", "@" and "`", and the bytes 0xE4 and 0xC4 each
// differ in the same bit as a letter's upper and lower case, yet they do not match. An empty
// prefix matches any text, the empty text included, and a text shorter than the prefix never
// matches.
TEST(MatchesPrefix, Table) {
  struct Case {
    std::string text, prefix;
    bool matches;
  };
  const Case cases[] = {
      {"SPEED", "speed", true},    {"sp", "speed", false},     {"anything", "", true},
      {"", "", true},              {"", "a", false},           {"port", "port", true},
      {"PORT", "port", true},      {"Port", "port", true},     {"port2", "port", true},
      {"prt", "port", false},      {"Sector", "Sect", true},   {"[12]", "[", true},
      {"{", "[", false},           {"@", "`", false},          {"\xE4", "\xC4", false},
      {"Command", "command", true}, {"COMMAND", "CoMmAnD", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesPrefix(c.text, c.prefix), c.matches) << c.text << " / " << c.prefix;
}

}  // namespace
}  // namespace corvane
