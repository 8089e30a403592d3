// Shortcut lengths and choosing from a menu by shortcut, arrows or ESC.

#include "dialog/menu.h"

#include <vector>

#include "screen/boxes.h"
#include "dialog_fixture.h"

namespace corvane::testing {
namespace {

MenuList Menu(std::initializer_list<const char*> items) {
  MenuList m;
  for (const char* item : items) m.Add(item);
  return m;
}

// 19200 and 38400 share their first digit with 1200 and 300, so they need two-character shortcuts.
const MenuList kSpeeds = Menu({"300", "1200", "2400", "9600", "19200", "38400", "57600"});
const MenuList kPorts = Menu({"1) Com1 (external modem)", "2) Com2 (internal modem)",
                              "3) Com3 (internal modem)", "4) Com4 (internal modem)"});
// The two items differ only in case, so a typed a matches both.
const MenuList kCaseTwins = Menu({"a) lower", "A) upper"});
const MenuList kDownloads =
    Menu({"a) XModem Crc ", "b) 1K XModem", "c) YModem", "d) YModem Batch"});

TEST(ShortcutLengths, Table) {
  // Every row fits one rule: an item's shortcut is one longer than the longest earlier shortcut
  // its own start matches. For example, 19200 starts with 1200's one-character shortcut, so it
  // takes 2, and the third x takes 3.
  struct Case {
    const char* name;
    MenuList menu;
    std::vector<int> lengths;
  };
  const Case cases[] = {
      {"speed menu", kSpeeds, {1, 1, 1, 1, 2, 2, 1}},
      {"port menu", kPorts, {1, 1, 1, 1}},
      {"buffer menu", Menu({"Open Buffer", "Close Buffer", "Save Buffer", "Upload text file"}),
       {1, 1, 1, 1}},
      {"case counts", Menu({"abc", "Abd"}), {1, 1}},
      {"growing prefixes", Menu({"ab", "abc", "abd"}), {1, 2, 3}},
      {"shorter item takes part whole", Menu({"a", "ab"}), {1, 2}},
      {"equal items", Menu({"x", "x", "x"}), {1, 2, 3}},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    // Filling with 9 first shows every length below count is recomputed, not kept.
    c.menu.shortcutLengths.fill(9);  // lengths set before are not used
    ComputeShortcutLengths(c.menu);
    std::vector<int> got(c.menu.shortcutLengths.begin(),
                         c.menu.shortcutLengths.begin() + c.menu.count);
    EXPECT_EQ(got, c.lengths);
  }
}

TEST(MenuListAdd, KeepsAtMostTwentyItems) {
  MenuList m;
  // Items 20 to 24 are dropped, and items[19] holds the twentieth one added.
  for (int i = 0; i < 25; ++i) m.Add("item " + std::to_string(i));
  EXPECT_EQ(m.count, 20);
  EXPECT_EQ(m.items[19], "item 19");
}

using Choosing = DialogTest;

// Negative values stand for extended keys, as in the editor test.
constexpr int kUp = -72;    // an extended key, written as its negative scan code
constexpr int kDown = -80;
constexpr int kF1 = -59;

TEST_F(Choosing, KeysToAnswers) {
  struct Case {
    const char* name;
    const MenuList* menu;
    bool escapeAllowed;
    std::vector<int> keys;
    // The answer is the chosen item counted from 1, or 0 when ESC is taken.
    int answer;
  };
  const Case cases[] = {
      {"enter alone takes item 1", &kSpeeds, false, {13}, 1},
      {"single-character shortcut", &kSpeeds, false, {'9', 13}, 4},
      {"two-character shortcut", &kSpeeds, false, {'1', '9', 13}, 5},
      {"'1' alone is 1200, not 19200", &kSpeeds, false, {'1', 13}, 2},
      {"'3' alone is 300", &kSpeeds, false, {'3', 13}, 1},
      {"the whole item is too long", &kSpeeds, false, {'3', '0', '0', 13, '5', 13}, 7},
      {"port 2", &kPorts, false, {'2', 13}, 2},
      {"22 matches nothing, the menu goes on", &kPorts, false, {'2', '2', 13, '3', 13}, 3},
      {"letters ignore case", &kDownloads, false, {'B', 13}, 2},
      {"several match: the last wins", &kCaseTwins, false, {'a', 13}, 2},
      {"backspace is just typed", &kPorts, false, {'3', 8, '2', 13, '1', 13}, 1},
      {"up from item 1 wraps to the last", &kSpeeds, false, {kUp, 13}, 7},
      {"down twice", &kSpeeds, false, {kDown, kDown, 13}, 3},
      {"down from the last wraps to 1", &kPorts, false, {kUp, kDown, 13}, 1},
      {"arrows then a shortcut", &kPorts, false, {kDown, '4', 13}, 4},
      {"other extended keys are ignored", &kPorts, false, {'2', kF1, 13}, 2},
      {"esc with permission", &kPorts, true, {27}, 0},
      {"esc after typing, with permission", &kPorts, true, {'2', 27}, 0},
      {"esc without permission is typed", &kPorts, false, {27, 13, '4', 13}, 4},
      {"esc typed before a shortcut spoils it", &kPorts, false, {27, '2', 13, '3', 13}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen().menuEscape = c.escapeAllowed;
    keys().codes.clear();
    for (int k : c.keys) {
      if (k < 0)
        keys().Extended(-k);
      else
        keys().Key(k);
    }
    EXPECT_EQ(ChooseFromMenu(dialog(), 30, 10, *c.menu), c.answer);
    // Each case must use exactly its keys: a menu answering early or late would leave keys or run
    // out.
    EXPECT_TRUE(keys().codes.empty()) << "keys left over";
  }
}

TEST_F(Choosing, TakingAnEscWithdrawsThePermission) {
  AllowMenuEscape(screen());
  keys().Key(27);
  EXPECT_EQ(ChooseFromMenu(dialog(), 2, 2, kPorts), 0);
  // Taking ESC clears menuEscape, and a menu left by Enter keeps it, as the next test shows.
  EXPECT_FALSE(screen().menuEscape);
  // The next menu takes ESC as a typed character.
  keys().Key(27);
  keys().Key(13);
  keys().Type("1\r");
  EXPECT_EQ(ChooseFromMenu(dialog(), 2, 2, kPorts), 1);
}

TEST_F(Choosing, PermissionOutlivesAMenuLeftWithoutEsc) {
  AllowMenuEscape(screen());
  keys().Type("2\r");
  EXPECT_EQ(ChooseFromMenu(dialog(), 2, 2, kPorts), 2);
  EXPECT_TRUE(screen().menuEscape);
}

TEST_F(Choosing, Drawing) {
  Fill('.');
  screen().attribute = 0x07;
  keys().Extended(kDown * -1);
  keys().Key(13);
  EXPECT_EQ(ChooseFromMenu(dialog(), 20, 10, kSpeeds), 2);

  // Longest item "19200": the box is 9 wide and 9 high, double-lined.
  EXPECT_EQ(Ch(20, 10), 201);
  EXPECT_EQ(Ch(28, 10), 187);
  EXPECT_EQ(Ch(20, 18), 200);
  EXPECT_EQ(Ch(28, 18), 188);
  EXPECT_EQ(Ch(29, 10), '.');
  EXPECT_EQ(Text(21, 11, 7), " 300   ");
  EXPECT_EQ(Text(22, 15, 5), "19200");
  // Shortcuts white, the rest light grey, all on blue.
  EXPECT_EQ(Attr(22, 15), 0x1F);
  EXPECT_EQ(Attr(23, 15), 0x1F);
  EXPECT_EQ(Attr(24, 15), 0x17);
  EXPECT_EQ(Attr(27, 15), 0x1F);  // blank inside the box
  // The pointer moved from item 1 to item 2.
  EXPECT_EQ(Ch(21, 11), ' ');
  EXPECT_EQ(Ch(21, 12), 16);
  // Foreground white when done; the menu stays on the screen.
  EXPECT_EQ(screen().attribute & 0x0F, 15);
}

TEST_F(Choosing, SingleLineStyleWhenSelected) {
  UseSingleLineBoxes(screen());
  keys().Key(13);
  ChooseFromMenu(dialog(), 30, 2, kPorts);
  // Four items give a box from row 2 down to row 7.
  EXPECT_EQ(Ch(30, 2), 218);
  EXPECT_EQ(Ch(30, 7), 192);
}

TEST_F(Choosing, AnEmptyMenuAnswersZeroAtOnce) {
  // No keys are queued, so answering 0 without reading any is required; running out of keys would
  // fail the test.
  EXPECT_EQ(ChooseFromMenu(dialog(), 2, 2, MenuList{}), 0);
}

}  // namespace
}  // namespace corvane::testing
