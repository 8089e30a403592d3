#pragma once
// The two text tools all parsing of the game's output rests on.

#include <array>
#include <string>
#include <string_view>

namespace corvane {

constexpr int kMaxWords = 20;

struct WordList {
  int count = 0;
  std::array<std::string, kMaxWords> words{};

  // 1-based, as the game's prompts are described; "" beyond count.
  const std::string& operator[](int i) const { return words[static_cast<std::size_t>(i - 1)]; }
  const std::string& Last() const { return (*this)[count < 1 ? 1 : count]; }
};

int SplitWords(std::string_view delimiters, std::string_view line, WordList& out);
// Case-insensitive for a-z only.
bool MatchesPrefix(std::string_view text, std::string_view prefix);

}  // namespace corvane
