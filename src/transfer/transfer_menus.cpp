/*
 * Shows the receive and send protocol menus and runs the chosen transfer. ChooseProtocol draws a
 * titled box menu over a saved overlay and hands back the item number along with the saved cursor.
 * PutBack then restores the normal colours, the terminal window and that cursor. It runs once
 * before the transfer draws its own window and once after the transfer ends.
 */
#include "transfer/transfer_menus.h"

#include <array>
#include <span>
#include <string_view>

#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "screen/boxes.h"
#include "dialog/menu.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "transfer/transfers.h"

namespace corvane {
namespace {

// Screen positions of the menu's title box and of its item list.
constexpr int kTitleColumn = 5, kTitleRow = 5;
constexpr int kMenuColumn = 20, kMenuRow = 10;

// Draws the menu and returns the item chosen (0: ESC), the screen put
// back as it was.
int ChooseProtocol(Terminal& t, std::string_view title, std::span<const std::string_view> items,
                   CursorPosition& cursor) {
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::TerminalNormal);
  // The cursor is taken before the menu moves it, so PutBack can return it to where typing was.
  cursor = window.Cursor();
  SetWindow(s, 1, 1, kScreenColumns, kScreenRows);
  SetTextColour(s, colour::LightMagenta);
  SetBackground(s, colour::Blue);
  AllowMenuEscape(s);
  UseSingleLineBoxes(s);
  TitleBox(s, kTitleColumn, kTitleRow, title);
  MenuList menu;
  for (std::string_view item : items) menu.Add(std::string(item));
  ComputeShortcutLengths(menu);
  return ChooseFromMenu(DialogFor(t), kMenuColumn, kMenuRow, menu);
}

void PutBack(Terminal& t, CursorPosition cursor) {
  Screen& s = t.screen;
  SetNormalColours(s);
  SelectWindow(s, TerminalWindow);
  GoTo(s, cursor.column, cursor.row);
}

}  // namespace

void DownloadMenu(Terminal& t) {
  static constexpr std::array<std::string_view, 5> kItems = {
      "a) XModem Crc ", "b) 1K XModem", "c) YModem", "d) YModem Batch", "e) ZModem"};
  CursorPosition cursor;
  int choice = ChooseProtocol(t, " Choose One", kItems, cursor);
  PutBack(t, cursor);
  // 0 (ESC) and any number without a case fall to default, and nothing runs.
  switch (choice) {
    case 1: XmodemReceive(t); break;
    // 1K XModem and YModem both run the single-file YMODEM receive, which accepts both 128- and
    // 1024-byte blocks from the sender.
    case 2:
    case 3: YmodemReceive(t, false); break;
    case 4: YmodemReceive(t, true); break;
    case 5: ZmodemReceive(t); break;
    default: break;
  }
  PutBack(t, cursor);
}

void UploadMenu(Terminal& t) {
  static constexpr std::array<std::string_view, 5> kItems = {
      "a) XModem Crc", "b) 1K-Xmodem", "c) YModem ", "d) YModem Batch", "e) ZModem"};
  CursorPosition cursor;
  int choice = ChooseProtocol(t, " Choose One ", kItems, cursor);
  PutBack(t, cursor);
  // The line speed is read once and passed to each send for its time estimate; a speed of 0 shows
  // no estimate.
  unsigned speed = t.core.LineSpeed;
  switch (choice) {
    case 1: XmodemSend(t, speed); break;
    case 2:
    case 3: YmodemSend(t, speed, false); break;
    case 4: YmodemSend(t, speed, true); break;
    case 5: ZmodemSend(t, speed); break;
    default: break;
  }
  PutBack(t, cursor);
}

}  // namespace corvane
