#include "screen/words.h"
#include "platform/key_codes.h"

#include <bitset>

namespace corvane {
namespace {

constexpr std::size_t kMaxWordLength = 255;

char FoldLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int SplitWords(std::string_view delimiters, std::string_view line, WordList& out) {
  std::bitset<256> isDelimiter;
  for (char c : delimiters) isDelimiter.set(static_cast<unsigned char>(c));

  for (std::string& word : out.words) word.clear();
  std::size_t current = 0;  // index of the word being filled
  std::size_t k = 0;        // characters given to it since the last delimiter
  for (char c : line) {
    std::string& word = out.words[current];
    if (isDelimiter.test(static_cast<unsigned char>(c))) {
      if (!word.empty() && current + 1 < out.words.size()) ++current;
      k = 0;
      continue;
    }
    // Past the twentieth word each new word replaces the one in the last
    // place, so the last place ends up holding the line's last word.
    if (k == key::Extended) word.clear();
    ++k;
    if (word.size() < kMaxWordLength) word.push_back(c);
  }
  out.count = static_cast<int>(out.words[current].empty() ? current : current + 1);
  return out.count;
}

bool MatchesPrefix(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (FoldLetter(text[i]) != FoldLetter(prefix[i])) return false;
  return true;
}

}  // namespace corvane
