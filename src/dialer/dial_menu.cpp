#include "dialer/dial_menu.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "dialer/connection.h"
#include "dialer/dial_entry.h"
#include "platform/ssh_target.h"
#include "screen/boxes.h"
#include "dialog/menu.h"
#include "dialog/scroll_menu.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "screen/wrapped_text.h"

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
// A directory longer than the short menus take shows this many entries
// at a time and scrolls (the box then ends on the row above the banner's).
constexpr int kScrollRows = kBannerRow - kMenuRow - 3;

// Writes as much of text as the banner still has room for.
void WriteBannerPart(Screen& s, std::string_view text, int& room) {
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max(room, 0)));
  WriteText(s, text.substr(0, n));
  room -= static_cast<int>(n);
}

// What the bottom row says of an entry beside its name and number.
std::string Description(const Terminal& t, int position, const DialEntry& entry) {
  // The bottom row is short: the entry last connected says only that.
  if (position == t.connection.entry) return "Last connected; Enter redials";
  std::string text;
  if (position == 1)
    text = BuiltInBoard::description;
  else if (entry.name == kCommandLineHostName)
    text = "The host given on the command line";
  else if (TelnetTargetOf(entry.number))
    text = "Reached over telnet";
  else
    text = "Dialled on the modem";
  return text;
}

// The marked entry on the bottom row: name, blinking number, description.
// The window, colours and cursor of the menu are left as they were.
void DrawBanner(Terminal& t, int position) {
  Screen& s = t.screen;
  const Window window = s.window;
  const std::uint8_t attribute = s.attribute;
  const int column = s.model.cursorColumn;
  const int row = s.model.cursorRow;
  const DialEntry& entry = EntryAt(t, position);
  SetWindow(s, 1, kBannerRow, kScreenColumns, kBannerRow);
  SetTextColour(s, colour::LightGrey);
  SetBackground(s, colour::Blue);
  ClearWindow(s);
  int room = kBannerRoom;
  WriteBannerPart(s, "  " + entry.name + " ", room);
  SetTextColour(s, kBlinkingWhite);
  SetBackground(s, colour::Red);
  WriteBannerPart(s, " " + entry.number + " ", room);
  SetTextColour(s, colour::LightGrey);
  SetBackground(s, colour::Blue);
  WriteBannerPart(s, " " + Description(t, position, entry) + " ", room);
  s.window = window;
  s.attribute = attribute;
  s.model.cursorColumn = column;
  s.model.cursorRow = row;
}

MenuList DirectoryMenu(const DialDirectory& d) {
  MenuList menu;
  for (int i = 1; i <= d.count && i <= kDialSlots; ++i)
    menu.Add(DialMenuItem(i, d.entries[static_cast<std::size_t>(i - 1)]));
  return menu;
}

std::vector<std::string> DirectoryItems(const DialDirectory& d) {
  std::vector<std::string> items;
  for (int i = 1; i <= d.count; ++i) items.push_back(DialMenuItem(i, d.entries[static_cast<std::size_t>(i - 1)]));
  return items;
}

}  // namespace

std::string DialMenuItem(int position, const DialEntry& entry) {
  const std::string digits = std::to_string(position);
  const int dots = kNumberColumn - static_cast<int>(entry.name.size() + digits.size() + 1);
  std::string item = digits + " " + entry.name;
  if (dots > 0) item.append(static_cast<std::size_t>(dots), '.');
  return item + entry.number;
}

int ChooseDialEntry(Terminal& t, int marked) {
  Screen& s = t.screen;
  Overlay window(s);
  SelectWindow(s, TerminalWindow);
  UseSingleLineBoxes(s);
  AllowMenuEscape(s);
  MenuMarking marking{marked, [&t](int item) { DrawBanner(t, item); }};
  // The directory as it always was while the short menu holds it; a
  // longer one scrolls.
  const int chosen = t.dial.count <= kMaxMenuItems
                         ? ChooseFromMenu(DialogFor(t), kMenuColumn, kMenuRow, DirectoryMenu(t.dial), marking)
                         : ChooseFromScrollMenu(DialogFor(t), kMenuColumn, kMenuRow, DirectoryItems(t.dial),
                                                kScrollRows, marking);
  window.Close();
  UseDoubleLineBoxes(s);
  return chosen;
}

void SendDialCommand(Terminal& t, int position) {
  if (position < 1 || position > t.dial.count || position > kDialSlots) return;
  WriteModemStream(t.serial, t.dial.dialPrefix + " " + EntryAt(t, position).number + "\r");
  FlushModemStream(t.serial);
}

const DialEntry& EntryAt(const Terminal& t, int position) {
  static const DialEntry none{};
  if (t.dial.entries.empty()) return none;
  const int last = static_cast<int>(t.dial.entries.size());
  return t.dial.entries[static_cast<std::size_t>(std::clamp(position, 1, last) - 1)];
}

std::string EntryInUse(const DialEntry& entry) { return entry.name + " " + entry.number; }

std::optional<std::string> ReadyToDial(Terminal& t, const DialEntry& entry) {
  if (std::optional<std::string> target = TelnetTargetOf(entry.number)) return target;
  std::string why;
  if (IsSshAddress(entry.number))
    why = entry.name + ": " + entry.number +
          " is not an SSH address (ssh://USER@HOST[:PORT], port 1 to 65535).";
  else if (LooksLikeTelnet(entry.number))
    why = entry.name + ": " + entry.number +
          " is not a telnet address (telnet://HOST[:PORT], port 1 to 65535).";
  else if (UseModemLine(t, why))
    return std::string();
  WriteNotice(t.screen, why, colour::LightRed);
  return std::nullopt;
}

int LastConnectedEntry(const Terminal& t) {
  const int entry = t.connection.entry;
  return entry >= 1 && entry <= t.dial.count ? entry : 1;
}

void DialOnce(Terminal& t) {
  const int chosen = ChooseDialEntry(t);
  SetNormalColours(t.screen);
  if (chosen == 0) return;
  Screen& s = t.screen;
  const DialEntry& entry = EntryAt(t, chosen);
  const std::optional<std::string> target = ReadyToDial(t, entry);
  if (!target) return;
  if (!target->empty()) {
    WriteNotice(s, "Connecting to " + *target + " (ESC gives up)...", colour::Yellow);
    const ConnectResult result = ConnectTelnet(t, *target, kTelnetConnectWait);
    switch (result.outcome) {
      case Connect::Connected:
        t.connection.inUse = EntryInUse(entry);
        t.connection.entry = chosen;
        WriteNotice(s, "Connected to " + *target + ".", colour::Yellow);
        break;
      case Connect::TimedOut:
        WriteNotice(s, "No answer from " + *target + " within " +
                           std::to_string(kTelnetConnectWait) + " seconds.", colour::LightRed);
        break;
      case Connect::Escaped:
        WriteNotice(s, "Connecting to " + *target + " given up.", colour::LightRed);
        break;
      case Connect::Failed:
        WriteNotice(s, "Cannot connect to " + *target + ": " + result.reason + ".", colour::LightRed);
        break;
    }
    return;
  }
  SendDialCommand(t, chosen);
  t.connection.inUse = EntryInUse(entry);
  t.connection.entry = chosen;
}

}  // namespace corvane
