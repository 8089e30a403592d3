#include "dialer/dial_menu.h"

#include <algorithm>
#include <string_view>

#include "core/terminal.h"
#include "screen/boxes.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

// The number of every item starts in the column after this one.
constexpr int kNumberColumn = 35;
constexpr int kMenuColumn = 2;
constexpr int kMenuRow = 2;
constexpr int kBannerRow = kScreenRows;
// A glyph in the last column of a one-row window scrolls the row away,
// so the banner keeps to the columns before it.
constexpr int kBannerRoom = kScreenColumns - 1;
constexpr int kBlinkingWhite = colour::White | colour::Blink;

// Writes as much of text as the banner still has room for.
void WriteBannerPart(Screen& s, std::string_view text, int& room) {
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max(room, 0)));
  WriteText(s, text.substr(0, n));
  room -= static_cast<int>(n);
}

// The built-in board on the bottom row: name, blinking number, description.
void DrawBanner(Screen& s) {
  SetWindow(s, 1, kBannerRow, kScreenColumns, kBannerRow);
  SetTextColour(s, colour::LightGrey);
  SetBackground(s, colour::Blue);
  ClearWindow(s);
  int room = kBannerRoom;
  WriteBannerPart(s, std::string("  ") + BuiltInBoard::name + " ", room);
  SetTextColour(s, kBlinkingWhite);
  SetBackground(s, colour::Red);
  WriteBannerPart(s, std::string(" ") + BuiltInBoard::number + " ", room);
  SetTextColour(s, colour::LightGrey);
  SetBackground(s, colour::Blue);
  WriteBannerPart(s, std::string(" ") + BuiltInBoard::description + " ", room);
}

MenuList DirectoryMenu(const DialDirectory& d) {
  MenuList menu;
  for (int i = 1; i <= d.count && i <= kMaxDialEntries; ++i)
    menu.Add(DialMenuItem(i, d.entries[static_cast<std::size_t>(i - 1)]));
  return menu;
}

}  // namespace

std::string DialMenuItem(int position, const DialEntry& entry) {
  const std::string digits = std::to_string(position);
  const int dots = kNumberColumn - static_cast<int>(entry.name.size() + digits.size() + 1);
  std::string item = digits + " " + entry.name;
  if (dots > 0) item.append(static_cast<std::size_t>(dots), '.');
  return item + entry.number;
}

int ChooseDialEntry(Terminal& t) {
  Screen& s = t.screen;
  const CursorPosition cursor = SaveScreen(s);
  DrawBanner(s);
  SelectWindow(s, TerminalWindow);
  UseSingleLineBoxes(s);
  AllowMenuEscape(s);
  const int chosen = ChooseFromMenu(t, kMenuColumn, kMenuRow, DirectoryMenu(t.dial));
  RestoreScreen(s);
  SelectWindow(s, TerminalWindow);
  GoTo(s, cursor.column, cursor.row);
  UseDoubleLineBoxes(s);
  return chosen;
}

void SendDialCommand(Terminal& t, int position) {
  if (position < 1 || position > t.dial.count || position > kMaxDialEntries) return;
  const DialEntry& entry = t.dial.entries[static_cast<std::size_t>(position - 1)];
  WriteModemStream(t.serial, t.dial.dialPrefix + " " + entry.number + "\r");
  FlushModemStream(t.serial);
}

void DialOnce(Terminal& t) {
  const int chosen = ChooseDialEntry(t);
  SetNormalColours(t.screen);
  if (chosen > 0) SendDialCommand(t, chosen);
}

}  // namespace corvane
