#pragma once
// A game that plays back a recorded dialogue on a loop line: it queues the
// text up to the first prompt, and the text up to the next prompt each
// time the macro has sent exactly the key recorded for the prompt. What the
// macro sends is kept whole, so a test compares it with the recorded keys.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/loop_line.h"

namespace corvane::testing {

class ScriptedGame {
 public:
  // segments[i] is what the game prints after the i-th key (segment 0
  // before any); there is one segment more than keys.
  ScriptedGame(LoopLine& line, std::vector<std::string> segments, std::vector<std::string> keys)
      : line_(line), segments_(std::move(segments)), keys_(std::move(keys)) {
    line_.onWrite = [this](std::string_view chunk) { Sent(chunk); };
    if (!segments_.empty()) line_.Queue(segments_[0]);
  }

  // Withholds the game's answer to key `index` (0-based): the game falls
  // silent there.
  void SilentAfter(std::size_t index) { silentAfter_ = index; }

  std::string sent;           // everything the macro sent
  std::size_t answered = 0;   // recorded keys the macro has sent so far

  std::string Keys() const {
    std::string all;
    for (const auto& k : keys_) all += k;
    return all;
  }

 private:
  void Sent(std::string_view chunk) {
    sent.append(chunk);
    pending_.append(chunk);
    while (answered < keys_.size() && pending_.rfind(keys_[answered], 0) == 0) {
      pending_.erase(0, keys_[answered].size());
      ++answered;
      if (answered - 1 == silentAfter_) return;
      if (answered < segments_.size()) line_.Queue(segments_[answered]);
    }
  }

  LoopLine& line_;
  std::vector<std::string> segments_;
  std::vector<std::string> keys_;
  std::string pending_;
  std::size_t silentAfter_ = static_cast<std::size_t>(-1);
};

// A recorded transcript from tests/macros/transcripts: the .ans cut after
// every prompt (each ends in "? "), and the .keys with "\r" for Enter.
struct Transcript {
  std::vector<std::string> segments;
  std::vector<std::string> keys;
};

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline Transcript LoadTranscript(std::string_view name) {
  const char* root = std::getenv("CORVANE_SOURCE_DIR");
  std::string base = std::string(root ? root : CORVANE_SOURCE_ROOT) + "/tests/macros/transcripts/" +
                     std::string(name);
  Transcript t;
  std::string text = ReadWhole(base + ".ans");
  std::size_t start = 0;
  for (std::size_t at = text.find("? "); at != std::string::npos; at = text.find("? ", start)) {
    t.segments.push_back(text.substr(start, at + 2 - start));
    start = at + 2;
  }
  if (start < text.size()) t.segments.push_back(text.substr(start));
  std::istringstream keys(ReadWhole(base + ".keys"));
  for (std::string k; std::getline(keys, k);) {
    for (std::size_t at = k.find("\\r"); at != std::string::npos; at = k.find("\\r"))
      k.replace(at, 2, "\r");
    t.keys.push_back(k);
  }
  return t;
}

}  // namespace corvane::testing
