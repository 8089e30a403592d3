#pragma once
// A console for tests: keys come from a queue, the screen model is read
// directly by the test. When the queue runs dry and the program still asks
// for a key, KeysExhausted is thrown so a test cannot hang.

#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "platform/console.h"

namespace corvane {

struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the test ran out of keys") {}
};

// PC scan codes of the extended keys.
namespace scan {
constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
              F8 = 66, F9 = 67, F10 = 68, ShiftF1 = 84, Home = 71, Up = 72,
              PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
              PgDn = 81, AltQ = 16, AltW = 17, AltE = 18, AltI = 23,
              AltS = 31, AltA = 30, AltD = 32, AltF = 33, AltG = 34,
              AltH = 35, AltJ = 36, AltK = 37, AltL = 38, AltZ = 44,
              AltX = 45, AltC = 46, AltV = 47, AltB = 48, AltN = 49, AltM = 50,
              AltR = 19, AltT = 20, Alt5 = 124, Alt6 = 125, Alt7 = 126,
              AltEquals = 131;
}  // namespace scan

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
