#include "dialog/pause_box.h"

#include <string_view>

#include "screen/screen.h"

namespace corvane {
namespace {

constexpr int kEnterPromptRow = 22;
constexpr std::string_view kEnterPromptRule = "======================================";
constexpr std::string_view kEnterPromptText = "Press ENTER to continue, ESC to exit. ";

constexpr int kEnter = 13;
constexpr int kEscape = 27;

}  // namespace

int PressEnterPrompt(const Dialog& d) {
  Screen& s = d.screen;
  const int foreground = s.attribute & 0x0F;
  SetTextColour(s, colour::White);
  GoTo(s, 1, kEnterPromptRow);
  WriteText(s, kEnterPromptRule);
  GoTo(s, 1, kEnterPromptRow + 1);
  WriteText(s, kEnterPromptText);
  int key = 0;
  for (;;) {
    key = d.nextKey();
    if (key == kEnter || key == kEscape) break;
    // An extended key arrives as 0 and its scan code; neither may end the
    // prompt, even a scan code that happens to equal 13 or 27.
    if (key == 0) d.nextKey();
  }
  SetTextColour(s, foreground);
  return key;
}

}  // namespace corvane
