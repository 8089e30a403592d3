/*
 * Shows a boxed menu of up to kMaxMenuItems items and returns the one picked, either with the
 * arrow keys and Enter or by typing an item's shortcut and Enter. ChooseFromMenu works on a copy
 * of the list and gives each item the shortcut length that ComputeShortcutLengths finds. It draws
 * the menu with DrawMenu, then loops on ReadMenuKeys, moving the pointer with MovePointer until a
 * key reading ends the choice. The menuEscape flag on the Screen is set by AllowMenuEscape; it
 * lets ESC end one menu with 0, and that ESC clears it again.
 */
#include "dialog/menu.h"

#include <algorithm>
#include <string_view>

#include "dialog/line_editor.h"
#include "screen/boxes.h"
#include "platform/key_codes.h"

namespace corvane {
namespace {

// Character code written in column x+1 beside the marked item; writing a blank there erases it.
constexpr std::uint8_t kPointer = 16;

// What one reading of the menu keys asks for.
enum class MenuAction { Up, Down, EnterAlone, Escape, Typed };

// One reading of the menu keys: action says how the reading ended, and typed holds the keys before
// Enter, at most kMaxTextLength of them.
struct MenuKeys {
  MenuAction action = MenuAction::Typed;
  std::string typed;
};

// Leading characters of an item, the whole item when it is shorter.
std::string_view Leading(const std::string& item, int length) {
  // A negative length reads as 0, and substr stops at the item's end, so a shortcut length longer
  // than the item gives the whole item.
  return std::string_view(item).substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

// Folds only the ASCII letters a to z, so a typed shortcut matches its item whatever the case.
char FoldLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldLetter(a[i]) != FoldLetter(b[i])) return false;
  return true;
}

// Collects keys up to Enter, an arrow, or a permitted ESC. Nothing is
// shown and nothing can be edited: Backspace is just another typed code.
MenuKeys ReadMenuKeys(const Dialog& d) {
  MenuKeys keys;
  // Counts every typed key, even those past kMaxTextLength that are not kept, so Enter after any
  // typing is never taken for Enter alone.
  int typedCount = 0;
  int k = 0;
  for (;;) {
    // A key of 0 announces an extended key, whose scan code is the next key read; only the low
    // byte of each key is used.
    k = d.nextKey() & 0xFF;
    // ESC ends the reading only while escape is permitted, and it uses up that permission;
    // otherwise ESC is kept as a typed code.
    if (d.screen.menuEscape && k == key::Esc) {
      d.screen.menuEscape = false;
      keys.action = MenuAction::Escape;
      return keys;
    }
    if (k == key::Enter) break;
    if (k != 0) {
      ++typedCount;
      if (keys.typed.size() < kMaxTextLength) keys.typed.push_back(static_cast<char>(k));
      continue;
    }
    const int scanCode = d.nextKey() & 0xFF;
    if (scanCode == scan::Up || scanCode == scan::Down) {
      keys.action = scanCode == scan::Up ? MenuAction::Up : MenuAction::Down;
      keys.typed = std::string{'\0', static_cast<char>(scanCode)};
      return keys;
    }
    // Any other extended key is ignored and the reading goes on.
  }
  // Enter with no key before it keeps the marked item; anything typed goes on to MatchShortcut.
  keys.action = typedCount == 0 ? MenuAction::EnterAlone : MenuAction::Typed;
  return keys;
}

// Clears rows y+1 to y+count+1 at the box's width, draws a box count+2 rows high at row y, then
// writes item i on row y+i from column x+2, its shortcut in white and the rest in light grey. The
// width is the longest item plus 4, and marked is 1-based.
void DrawMenu(Screen& s, int x, int y, const MenuList& menu, int marked) {
  SetTextColour(s, colour::White);
  SetBackground(s, colour::Blue);
  std::size_t longest = 0;
  for (int i = 0; i < menu.count; ++i) longest = std::max(longest, menu.items[static_cast<std::size_t>(i)].size());
  const int width = static_cast<int>(longest) + 4;
  for (int row = y + 1; row <= y + menu.count + 1; ++row) {
    GoTo(s, x, row);
    WriteText(s, std::string(static_cast<std::size_t>(width), ' '));
    WriteChar(s, 13);
    WriteChar(s, 10);
  }
  DrawBox(s, x, y, width, menu.count + 2);
  for (int i = 1; i <= menu.count; ++i) {
    const std::string& item = menu.items[static_cast<std::size_t>(i - 1)];
    const std::string_view shortcut = Leading(item, menu.shortcutLengths[static_cast<std::size_t>(i - 1)]);
    GoTo(s, x + 2, y + i);
    SetTextColour(s, colour::White);
    WriteText(s, shortcut);
    SetTextColour(s, colour::LightGrey);
    WriteText(s, std::string_view(item).substr(shortcut.size()));
  }
  GoTo(s, x + 1, y + marked);
  WriteChar(s, kPointer);
}

// Erases the pointer on row y+from and writes it on row y+to, so a move changes only two cells and
// does not redraw the menu.
void MovePointer(Screen& s, int x, int y, int from, int to) {
  GoTo(s, x + 1, y + from);
  WriteChar(s, ' ');
  GoTo(s, x + 1, y + to);
  WriteChar(s, kPointer);
}

// The item whose shortcut was typed; when several match, the last wins.
int MatchShortcut(const MenuList& menu, std::string_view typed) {
  int answer = 0;
  for (int i = 1; i <= menu.count; ++i) {
    const std::size_t index = static_cast<std::size_t>(i - 1);
    if (EqualFolded(typed, Leading(menu.items[index], menu.shortcutLengths[index]))) answer = i;
  }
  return answer;
}

}  // namespace

// An item beyond kMaxMenuItems is dropped, and longer text is cut to kMaxTextLength. Each new item
// starts with a 1-character shortcut until ComputeShortcutLengths runs.
void MenuList::Add(std::string item) {
  if (count >= kMaxMenuItems) return;
  if (item.size() > kMaxTextLength) item.resize(kMaxTextLength);
  items[static_cast<std::size_t>(count)] = std::move(item);
  shortcutLengths[static_cast<std::size_t>(count)] = 1;
  ++count;
}

// Permits ESC for the next menu reading only; ReadMenuKeys and ChooseFromScrollMenu clear the flag
// when ESC ends a menu.
void AllowMenuEscape(Screen& s) { s.menuEscape = true; }

// Each later item that shares an earlier item's current shortcut, compared with case, gets one
// more character; earlier items never grow. For Buy, Build, Sell: Buy keeps B, Build becomes Bu
// because it starts with B, and Sell keeps S.
void ComputeShortcutLengths(MenuList& menu) {
  menu.shortcutLengths.fill(1);
  // The count is clamped, so a count outside 0 to kMaxMenuItems never indexes past the arrays.
  const int count = std::clamp(menu.count, 0, kMaxMenuItems);
  for (int i = 1; i <= count - 1; ++i) {
    for (int j = i + 1; j <= count; ++j) {
      const std::size_t a = static_cast<std::size_t>(i - 1);
      const std::size_t b = static_cast<std::size_t>(j - 1);
      const int length = menu.shortcutLengths[a];
      if (Leading(menu.items[a], length) == Leading(menu.items[b], length))
        ++menu.shortcutLengths[b];
    }
  }
}

int ChooseFromMenu(const Dialog& d, int column, int row, const MenuList& menu) {
  return ChooseFromMenu(d, column, row, menu, MenuMarking{});
}

// Returns the marked item on Enter alone, the matched item when the typed text equals a shortcut,
// or 0 after a permitted ESC. Typed text that matches nothing is dropped, and the reading starts
// again.
int ChooseFromMenu(const Dialog& d, int column, int row, const MenuList& menu, const MenuMarking& marking) {
  Screen& s = d.screen;
  // A copy, so the caller's list keeps its own shortcut lengths and count.
  MenuList work = menu;
  work.count = std::clamp(work.count, 0, kMaxMenuItems);
  // A menu without items has nothing to choose; waiting on it would never end.
  if (work.count == 0) return 0;
  ComputeShortcutLengths(work);
  // The starting mark is clamped into 1 to count, so a default MenuMarking starts on item 1;
  // onMark hears that first item before any key is read.
  int selection = std::clamp(marking.marked, 1, work.count);
  int answer = selection;
  DrawMenu(s, column, row, work, selection);
  if (marking.onMark) marking.onMark(selection);
  for (;;) {
    const MenuKeys keys = ReadMenuKeys(d);
    if (keys.action == MenuAction::Up || keys.action == MenuAction::Down) {
      // Up from item 1 wraps to the last item, and Down from the last item wraps to item 1.
      selection += keys.action == MenuAction::Up ? -1 : 1;
      if (selection < 1) selection = work.count;
      if (selection > work.count) selection = 1;
      // answer still holds the old position here, so the pointer is erased from there.
      MovePointer(s, column, row, answer, selection);
      answer = selection;
      if (marking.onMark) marking.onMark(selection);
    } else if (keys.action == MenuAction::EnterAlone) {
      break;
    } else if (keys.action == MenuAction::Escape) {
      answer = 0;
      break;
    } else if (int chosen = MatchShortcut(work, keys.typed); chosen != 0) {
      answer = chosen;
      break;
    }
  }
  // Sets the text colour back to white after the menu's light grey.
  SetTextColour(s, colour::White);
  return answer;
}

}  // namespace corvane
