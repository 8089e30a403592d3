// The start-up title banner, and releasing the screen after it.

#include "core/title_banner.h"

#include <string>
#include <string_view>

#include "screen/screen_fixture.h"
#include "screen/windows.h"

namespace corvane::testing {
namespace {

// The seven labels as the status line shows them.
constexpr std::string_view kBarText =
    " F1-Help  F2-Open  F3-Close  F4-Save  F5-CIM     PgUp-Upload  PgDn-DnLoad ";

using Banner = ScreenTest;

TEST_F(Banner, TitleLineThenAnEmptyTerminalWindow) {
  // Filling the screen with '#' first means the blank rows checked below prove that the banner
  // cleared them.
  Fill('#');
  // A non-zero depth set here must come back as 0, as checked below.
  screen().depth = 3;
  ShowTitleBanner(term());
  const std::string title = tt.Row(1);
  EXPECT_EQ(title.rfind("Corvane", 0), 0u);
  EXPECT_NE(title.find("v1.00"), std::string::npos);
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(Attr(column, 1), 0x4F);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(tt.Row(row), std::string(80, ' '));
  EXPECT_EQ(Attr(1, 25), 0x0F);
  // On the fake clock the banner is held for at least four seconds before it returns.
  EXPECT_GE(tt.clock.NowMs(), 4000);
  EXPECT_EQ(screen().depth, 0);
  EXPECT_TRUE(screen().buffersProvided);
  EXPECT_TRUE(screen().model.cursorVisible);
  EXPECT_EQ(screen().window.top, 2);
  EXPECT_EQ(screen().attribute, 0x0F);
}

TEST_F(Banner, ReleaseClearsTheTerminalWindow) {
  ShowTitleBanner(term());
  DrawStatusLine(screen());
  SetPromptColours(screen());
  WriteText(screen(), "bye");
  // Releasing leaves the status line's labels on row 1 but clears the terminal window, including
  // the "bye" just written there.
  ReleaseScreen(screen());
  EXPECT_EQ(tt.Row(1).substr(0, 74), kBarText);
  EXPECT_EQ(tt.Row(2), std::string(80, ' '));
  EXPECT_EQ(Attr(1, 2), 0x0F);
  EXPECT_FALSE(screen().buffersProvided);
}

}  // namespace
}  // namespace corvane::testing
