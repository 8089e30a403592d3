#pragma once
// A console for tests: keys come from a queue, the screen model is read
// directly by the test. When the queue runs dry and the program still asks
// for a key, KeysExhausted is thrown so a test cannot hang.

#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "platform/console.h"
#include "platform/key_codes.h"

namespace corvane {

struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the test ran out of keys") {}
};

class FakeConsole : public Console {
 public:
  void Show(const ScreenModel&) override { ++shows; }
  void Bell() override { ++bells; }
  bool KeyWaiting() override;
  int ReadCode() override;
  int ReadFd() const override { return -1; }
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }

  void Type(std::string_view text);  // plain keys
  void Key(int code) { codes.push_back(code); }
  void Extended(int scanCode) {
    codes.push_back(0);
    codes.push_back(scanCode);
  }

  std::deque<int> codes;
  // Asked when the queue is empty; may add keys (a test's script).
  std::function<void(FakeConsole&)> whenEmpty;
  int shows = 0;
  int bells = 0;
  int suspends = 0;
  int resumes = 0;
};

}  // namespace corvane
