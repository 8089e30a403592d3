// Messages that fit their row: broken at blanks, never inside a word.
#include "screen/wrapped_text.h"

#include <gtest/gtest.h>

#include "screen/windows.h"
#include "screen_fixture.h"

namespace corvane::testing {
namespace {

using Rows = std::vector<std::string>;

TEST(WrapAtWords, BreaksAtTheLastBlankThatFits) {
  struct Case {
    std::string text;
    int width;
    Rows rows;
  };
  const std::string open =
      "Cannot open /dev/ttyUSB0: No such file or directory; the line is closed.";
  const Case cases[] = {
      {"short", 10, {"short"}},
      {"exactly ten", 11, {"exactly ten"}},
      {"one two three", 7, {"one two", "three"}},
      {"one two   three", 7, {"one two", "three"}},  // blanks at the break go
      {"abcdefghij klm", 4, {"abcd", "efgh", "ij", "klm"}},  // only a word too long is split
      {open, 40, {"Cannot open /dev/ttyUSB0: No such file", "or directory; the line is closed."}},
      {"", 10, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapAtWords(c.text, c.width), c.rows) << c.text;
  EXPECT_EQ(CutAtWord("Night Owl BBS telnet://bbs.example.org:23", 20), "Night Owl BBS");
}

class WrappedLine : public ScreenTest {};

TEST_F(WrappedLine, ALongMessageWrapsAtAWordOnTheTerminalWindow) {
  SelectWindow(screen(), TerminalWindow);
  SetNormalColours(screen());
  WriteText(screen(), "Command [TL=00:00:00]:[1] (?=Help)? ");
  const std::string message =
      "Cannot open /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0: "
      "Permission denied; the line is closed.";
  WriteNotice(screen(), message, colour::LightRed);

  // A row of its own, after the game's prompt.
  EXPECT_EQ(Text(1, 3, 12), "Cannot open ");
  std::string first = tt.Row(3);
  std::string second = tt.Row(4);
  EXPECT_EQ(first.back(), ' ') << "the last column stays free";
  // Every word whole on one row or the other.
  while (!first.empty() && first.back() == ' ') first.pop_back();
  while (!second.empty() && second.back() == ' ') second.pop_back();
  EXPECT_EQ(first + " " + second, message);
  EXPECT_EQ(Attr(1, 3), 0x0C) << "light red";
  EXPECT_EQ(screen().attribute, 0x0F) << "the colours are back";
  EXPECT_EQ(CursorColumn(screen()), 1);
  EXPECT_EQ(CursorRow(screen()), 4);
}

}  // namespace
}  // namespace corvane::testing
