// The player's keys that send text: the settings file read, and the keys
// sent through the terminal.
#include <gtest/gtest.h>

#include "core/main_loop.h"
#include "script/key_text_terminal.h"
#include "script/key_texts.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

TEST(KeyTexts, KeyNamesAndMarks) {
  const KeyTexts k = ParseKeyTexts({
      "; my keys",
      "F7=CR1^M",
      "shift-f2 = D^M~~I^M",
      "Alt-K=land^[x^^y^~z",
      "Ctrl-P=P^MT^M",
      "F12=",
  });
  EXPECT_TRUE(k.refused.empty()) << k.refused.front();
  ASSERT_EQ(k.keys.size(), 5u);
  struct Case {
    int code;
    bool extended;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {65, true, {"CR1\r"}},
      {85, true, {" D\r", "", "I\r"}},
      {37, true, {"land\x1bx^y~z"}},
      {16, false, {"P\rT\r"}},
      {134, true, {""}},
  };
  for (const Case& c : cases) {
    const KeyText* found = FindKeyText(k, c.code, c.extended);
    ASSERT_NE(found, nullptr) << c.code;
    EXPECT_EQ(found->pieces, c.pieces) << c.code;
  }
}

TEST(KeyTexts, KeysThatCannotBeBoundAreRefusedWithTheirLine) {
  const char* bad[] = {
      "F1=help is the program's",     // the program's own key
      "Alt-Q=stops macros",           // the program's own key
      "Alt-R=runs scripts",           // the program's own key
      "Ctrl-M=Enter itself",          // a key of its own
      "Ctrl-H=backspace",             // a key of its own
      "F13=no such key",
      "Hyper-K=no such modifier",
      "F7 no equals sign",
      "F9=a caret ^ alone",
      "F9=ends in ^",
  };
  for (const char* line : bad) {
    const KeyTexts k = ParseKeyTexts({"F8=ok", line});
    EXPECT_TRUE(k.keys.empty()) << line;  // F8 is the program's too
    EXPECT_EQ(k.refused.size(), 2u) << line;
  }
  const KeyTexts twice = ParseKeyTexts({"F7=a", "f7=b"});
  ASSERT_EQ(twice.refused.size(), 1u);
  EXPECT_NE(twice.refused[0].find("line 2"), std::string::npos);
  EXPECT_EQ(twice.keys.size(), 1u);
  const KeyTexts longText = ParseKeyTexts({"F7=" + std::string(300, 'x')});
  EXPECT_TRUE(longText.keys.empty());
}

TEST(KeyTexts, APressedKeySendsItsTextWithThePausesBetween) {
  TempDir dir;
  dir.Write("KEYS.CFG", "F7=D^M~I^M\nCtrl-P=port^M\n");
  TestTerminal tt;
  tt.OpenLine();
  LoadKeyTexts(tt.t);
  tt.console.Extended(65);  // F7
  tt.console.Key(16);       // Ctrl-P
  tt.console.Type("x");
  // The second key's text waits behind the first one's pause; what is
  // typed goes at once.
  for (int i = 0; i < 10; ++i) MainLoopPass(tt.t);
  EXPECT_EQ(tt.line.sent, "D\rx");
  tt.clock.Advance(499);
  MainLoopPass(tt.t);
  EXPECT_EQ(tt.line.sent, "D\rx");
  tt.clock.Advance(1);
  MainLoopPass(tt.t);
  EXPECT_EQ(tt.line.sent, "D\rxI\rport\r");
}

TEST(KeyTexts, AFileThatIsNoRegularFileIsRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "KEYS.CFG");
  TestTerminal tt;
  tt.OpenLine();
  SelectWindow(tt.t.screen, TerminalWindow);
  LoadKeyTexts(tt.t);
  EXPECT_TRUE(tt.t.scripts.keys.keys.empty());
  bool said = false;
  for (int row = 1; row <= 24; ++row) said = said || tt.Row(row).find("KEYS.CFG") != std::string::npos;
  EXPECT_TRUE(said);
}

}  // namespace
}  // namespace corvane::testing
