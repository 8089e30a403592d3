// The "Press ENTER" pause: which keys end it, where it is written, and the
// colours it leaves.

#include "dialog/pause_box.h"

#include <vector>

#include "dialog_fixture.h"
#include "screen/windows.h"

namespace corvane::testing {
namespace {

using EnterPrompt = DialogTest;

TEST_F(EnterPrompt, OnlyEnterOrEscEndIt) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int result;
  };
  const Case cases[] = {
      {"enter", {13}, 13},
      {"esc", {27}, 27},
      {"plain keys ignored", {'a', ' ', 10, 8, 13}, 13},
      {"extended keys read whole and ignored", {0, 72, 0, 13, 0, 27, 27}, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keys().codes.assign(c.keys.begin(), c.keys.end());
    SelectWindow(screen(), TerminalWindow);
    EXPECT_EQ(PressEnterPrompt(dialog()), c.result);
    EXPECT_TRUE(keys().codes.empty());
  }
}

TEST_F(EnterPrompt, TextRowsAndColours) {
  SelectWindow(screen(), TerminalWindow);
  SetPromptColours(screen());
  keys().Key(13);
  PressEnterPrompt(dialog());
  // Rows 22 and 23 of the terminal window are screen rows 23 and 24.
  EXPECT_EQ(Text(1, 23, 39), std::string(38, '=') + " ");
  EXPECT_EQ(Text(1, 24, 38), "Press ENTER to continue, ESC to exit. ");
  EXPECT_EQ(Attr(1, 23), 0x1F);
  EXPECT_EQ(Attr(38, 24), 0x1F);
  EXPECT_EQ(screen().attribute, 0x1E);  // foreground back, background kept
  EXPECT_EQ(CursorColumn(screen()), 39);
  EXPECT_EQ(CursorRow(screen()), 23);
}

}  // namespace
}  // namespace corvane::testing
