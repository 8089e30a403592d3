#pragma once
// Helpers for reading the practice game's output the way a player (or a
// macro) sees it: colours stripped, lines split, words counted.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "sim/game_session.h"

namespace twsim::testing {

// The text without ESC sequences (ESC [ ... final letter, or ESC m).
inline std::string StripAnsi(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\x1b') {
      out += s[i];
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '[') {
      i += 2;
      while (i < s.size() && !((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) ++i;
    } else {
      ++i;
    }
  }
  return out;
}

// Visible lines: split at line feeds, carriage returns dropped. The text
// after the last line feed (an open prompt) is the last element.
inline std::vector<std::string> Lines(std::string_view s) {
  std::vector<std::string> lines(1);
  for (char c : StripAnsi(s)) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  return lines;
}

inline std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The words of the prompt the output ends with.
inline std::vector<std::string> PromptWords(std::string_view output) { return Words(Lines(output).back()); }

inline bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

inline bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

inline int Count(std::string_view s, std::string_view part) {
  int n = 0;
  for (std::size_t at = s.find(part); at != std::string_view::npos; at = s.find(part, at + part.size())) ++n;
  return n;
}

// Feeds the keys one item at a time and returns everything printed.
inline std::string Play(GameSession& game, std::initializer_list<std::string_view> keys) {
  std::string out;
  for (auto k : keys) out += game.Feed(k);
  return out;
}

// The exact command prompt the game prints at a sector.
inline std::string CommandPromptAt(int sector) {
  return "\x1b[0;35mCommand [\x1b[1;33mTL\x1b[0;33m=\x1b[1;33m00\x1b[0;33m:\x1b[1;33m00\x1b[0;33m:\x1b[1;33m00"
         "\x1b[0;35m]\x1b[1;37m:\x1b[0;35m[\x1b[1;33m" +
         std::to_string(sector) + "\x1b[0;35m] (\x1b[1;33m?=Help\x1b[0;35m)? ";
}

inline std::string ComputerPromptAt(int sector) {
  return "\x1b[0;35mComputer command [\x1b[1;33mTL\x1b[0;33m=\x1b[1;33m00\x1b[0;33m:\x1b[1;33m00\x1b[0;33m:"
         "\x1b[1;33m00\x1b[0;35m]\x1b[1;37m:\x1b[0;35m[\x1b[1;33m" +
         std::to_string(sector) + "\x1b[0;35m] (\x1b[1;33m?=Help\x1b[0;35m) ? ";
}

}  // namespace twsim::testing
