// --help: the command-line words, the files read and every key of the key
// table; --version: the name and version.
#include "core/usage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/key_table.h"

namespace corvane {
namespace {

TEST(Usage, NamesTheWordsTheFilesAndEveryKeyOfTheTable) {
  const std::string text = UsageText();
  // Each word must appear somewhere in the text.
  for (const char* word : {"telnet HOST[:PORT]", "port N", "speed N", "usize N", "--help", "--version",
                           "VERADA.LST", "CRVN.CFG", "HALVORD.CFG", "Alt-Q"})
    EXPECT_NE(text.find(word), std::string::npos) << word;
  for (const KeyBinding& b : KeyBindings()) {
    // Each key of the table must have its own line, starting with two blanks and the key's name,
    // followed by a description on the same line.
    const std::string line = "\n  " + KeyName(b) + " ";
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << "no line for " << KeyName(b);
    const std::size_t end = text.find('\n', at + 1);
    EXPECT_GT(text.substr(at + line.size(), end - at - line.size()).find_first_not_of(' '), 0u)
        << KeyName(b) << " says what it does";
  }
}

TEST(Usage, AltQComesFirstAndTheTransfersNameZmodem) {
  const std::string text = UsageText();
  const std::size_t keys = text.find("Keys (F1 shows them too):\n");
  ASSERT_NE(keys, std::string::npos);
  // 26 is the length of the heading "Keys (F1 shows them too):\n", so the first key line must
  // start with Alt-Q.
  EXPECT_EQ(text.substr(keys + 26, 8), "  Alt-Q ") << "the key that stops every macro first";
  EXPECT_NE(text.find("PgUp      upload (XMODEM, YMODEM, ZMODEM)"), std::string::npos);
  EXPECT_NE(text.find("PgDn      download (XMODEM, YMODEM, ZMODEM)"), std::string::npos);
  // This phrase runs across a line break, so the check is for the line break as written.
  EXPECT_NE(text.find("ESC and\nAlt-Q stop it"), std::string::npos);
}

TEST(Usage, TheWordsThatAskForTheTexts) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(FindInfoRequest(Words{"--help"}), InfoRequest::Help);
  // "-h" counts wherever it appears among the words, not only first.
  EXPECT_EQ(FindInfoRequest(Words{"telnet", "bbs.example.org", "-h"}), InfoRequest::Help);
  EXPECT_EQ(FindInfoRequest(Words{"--version"}), InfoRequest::Version);
  EXPECT_EQ(FindInfoRequest(Words{"port", "2", "speed", "9600"}), InfoRequest::None);
  EXPECT_EQ(FindInfoRequest(Words{"help"}), InfoRequest::None) << "a plain word is the command line's";
  EXPECT_EQ(VersionText(), "Corvane v1.00\n");
}

}  // namespace
}  // namespace corvane
