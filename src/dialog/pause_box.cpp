#include "dialog/pause_box.h"

#include <string_view>

#include "screen/screen.h"
#include "platform/key_codes.h"

namespace corvane {
namespace {

constexpr int kEnterPromptRow = 22;
constexpr std::string_view kEnterPromptRule = "======================================";
constexpr std::string_view kEnterPromptText = "Press ENTER to continue, ESC to exit. ";


}  // namespace

int PressEnterPrompt(const Dialog& d) {
  Screen& s = d.screen;
  const int foreground = s.attribute & 0x0F;
  SetTextColour(s, colour::White);
  GoTo(s, 1, kEnterPromptRow);
  WriteText(s, kEnterPromptRule);
  GoTo(s, 1, kEnterPromptRow + 1);
  WriteText(s, kEnterPromptText);
  int pressed = 0;
  for (;;) {
    pressed = d.nextKey();
    if (pressed == key::Enter || pressed == key::Esc) break;
    // An extended key arrives as 0 and its scan code; neither may end the
    // prompt, even a scan code that happens to equal 13 or 27.
    if (pressed == key::Extended) d.nextKey();
  }
  SetTextColour(s, foreground);
  return pressed;
}

}  // namespace corvane
