#pragma once
// One macro run's side of the prompt-wait engine: its line buffer, the
// words of the line last handed over, its running flag, and the tests the
// macros make on those words.

#include <string>
#include <string_view>

#include "macros/wait_for_line.h"
#include "screen/words.h"

namespace corvane {

struct Terminal;

struct MacroWait {
  explicit MacroWait(Terminal& terminal, std::string_view delimiters = kPromptDelimiters)
      : t(terminal), delimiters(delimiters) {}

  // Waits for the next line with words; false (and nothing read) once the
  // macro has stopped.
  bool Next(const std::string& terminators);

  // Words counted from the start, 1-based; "" beyond the line's words.
  std::string_view Word(int i) const;
  bool WordIs(int i, std::string_view prefix) const;
  // Words counted back from the end (1: the last word). A line without
  // that many words fails the test.
  bool FromEndIs(int back, std::string_view prefix) const;
  bool LastIs(std::string_view prefix) const { return FromEndIs(1, prefix); }
  bool SecondLastIs(std::string_view prefix) const { return FromEndIs(2, prefix); }
  bool ThirdLastIs(std::string_view prefix) const { return FromEndIs(3, prefix); }
  std::string_view SecondLast() const;

  Terminal& t;
  std::string delimiters;
  std::string line;
  WordList words;
  bool running = true;
};

}  // namespace corvane
