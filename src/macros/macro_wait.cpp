#include "macros/macro_wait.h"

namespace corvane {

bool MacroWait::Next(const std::string& terminators) {
  return WaitForLine(t, delimiters, line, terminators, words, running) > 0;
}

std::string_view MacroWait::Word(int i) const {
  if (i < 1 || i > words.count) return {};
  return words[i];
}

bool MacroWait::WordIs(int i, std::string_view prefix) const {
  return MatchesPrefix(Word(i), prefix);
}

bool MacroWait::FromEndIs(int back, std::string_view prefix) const {
  if (back < 1 || back > words.count) return false;
  return MatchesPrefix(words[words.count - back + 1], prefix);
}

std::string_view MacroWait::SecondLast() const {
  return words.count >= 2 ? std::string_view(words[words.count - 1]) : std::string_view();
}

}  // namespace corvane
