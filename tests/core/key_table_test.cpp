// The key table as the one source of what keys do: their names, their part
// while a macro runs, and the README's table of keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/key_table.h"
#include "core/usage.h"
#include "platform/key_codes.h"

namespace corvane {
namespace {

TEST(KeyTableNames, EveryBindingHasTheNameOfItsScanCode) {
  std::set<std::string> names;
  for (const KeyBinding& b : KeyBindings()) {
    const std::string name = KeyName(b);
    EXPECT_FALSE(name.empty()) << "scan code " << b.scanCode << " has no name";
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
  }
  EXPECT_EQ(KeyName(*FindKeyBinding(scan::AltEquals)), "Alt-=");
  EXPECT_EQ(KeyName(*FindKeyBinding(scan::ShiftF1)), "Shift-F1");
  EXPECT_EQ(FindKeyBinding(scan::F7), nullptr) << "F7 does nothing";
}

TEST(KeyTableNames, WhatEachKeyDoesWhileAMacroRuns) {
  EXPECT_EQ(MacroKeyNames(WhileMacro::Stops, " and "), "Alt-Q");
  EXPECT_EQ(MacroKeyNames(WhileMacro::Works, " and "), "F1 and Alt-B");
  for (const KeyBinding& b : KeyBindings()) {
    if (b.whileMacro == WhileMacro::Works) {
      EXPECT_NE(b.action, nullptr) << KeyName(b);
    }
  }
  // --help says the same as the table.
  EXPECT_NE(UsageText().find("Alt-Q stop it, F1 and Alt-B work, other keys sound the bell."),
            std::string::npos);
}

std::string ReadReadme() {
  const char* root = std::getenv("CORVANE_SOURCE_DIR");
  std::ifstream in(std::string(root != nullptr ? root : CORVANE_SOURCE_ROOT) + "/README.md");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The README's table under "## Keys" names each key in its first column
// ("| Alt-S, Alt-5, Alt-6, Alt-7 |" or "| F2 / F3 / F4 |").
TEST(KeyTableNames, TheReadmeNamesEveryKeyOfTheTable) {
  const std::string readme = ReadReadme();
  const std::size_t section = readme.find("\n## Keys\n");
  ASSERT_NE(section, std::string::npos) << "README.md has no Keys section";
  const std::size_t end = readme.find("\n\n", readme.find("\n|", section) + 1);
  std::set<std::string> listed;
  std::istringstream rows(readme.substr(section, end - section));
  for (std::string row; std::getline(rows, row);) {
    if (row.size() < 2 || row[0] != '|') continue;
    const std::string keys = row.substr(1, row.find('|', 1) - 1);
    std::string name;
    for (char c : keys + ",") {
      if (c == ',' || c == '/') {
        const auto first = name.find_first_not_of(' ');
        if (first != std::string::npos) listed.insert(name.substr(first, name.find_last_not_of(' ') - first + 1));
        name.clear();
      } else {
        name += c;
      }
    }
  }
  for (const KeyBinding& b : KeyBindings())
    EXPECT_EQ(listed.count(KeyName(b)), 1u) << KeyName(b) << " is missing from the README's Keys table";
}

}  // namespace
}  // namespace corvane
