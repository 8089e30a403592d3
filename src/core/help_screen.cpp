// The help screen: function keys, Alt keys and game commands side by side.
#include "core/help_screen.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "core/events.h"
#include "core/key_table.h"
#include "script/key_text_terminal.h"
#include "core/terminal.h"
#include "screen/overlay.h"
#include "platform/key_codes.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr int kDoubleRule = 2;
constexpr int kFirstTableRow = 5;
constexpr int kLabelWidth = 9;
constexpr int kColumnWidth = kLabelWidth + static_cast<int>(kBriefMax);
static_assert(3 * kColumnWidth <= kScreenColumns);

// The three columns, each one group of the key table in its order, so
// that every key that does something is listed: the macros (Alt-Q, which
// stops them, first), the function keys and the Alt keys.
struct HelpColumn {
  KeyGroup group;
  int descriptionColour;
};
constexpr std::array<HelpColumn, 3> kColumns = {{
    {KeyGroup::Macro, colour::Green},
    {KeyGroup::FunctionKey, colour::Cyan},
    {KeyGroup::AltKey, colour::Cyan},
}};

// Gives the last row written.
int WriteTable(Screen& s) {
  int lastRow = kFirstTableRow;
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    const int column = 1 + static_cast<int>(c) * kColumnWidth;
    int row = kFirstTableRow;
    for (const KeyBinding& b : KeyBindings()) {
      if (b.group != kColumns[c].group) continue;
      GoTo(s, column, row);
      SetTextColour(s, colour::Yellow);
      std::string label = KeyName(b);
      label.resize(kLabelWidth, ' ');
      WriteText(s, label);
      SetTextColour(s, kColumns[c].descriptionColour);
      WriteText(s, b.brief);
      lastRow = std::max(lastRow, row);
      ++row;
    }
  }
  return lastRow;
}

}  // namespace

void ShowHelpScreen(Terminal& t) {
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::TerminalNormal);
  SelectWindow(s, TerminalWindow);
  SetTextColour(s, colour::LightRed);
  SetBackground(s, colour::Black);
  ClearWindow(s);

  WriteLine(s, "        Corvane Help Screen ");
  WriteLine(s, "");
  HorizontalRule(s, kDoubleRule, 2);
  // Written where the rule left the cursor: its first blank falls into
  // column 80 of row 2, the rest begins row 3.
  WriteLine(s, "   Game Macros               Function Keys             Alt Keys");
  WriteLine(s, "");
  HorizontalRule(s, kDoubleRule, 4);
  const int lastRow = WriteTable(s);
  SetTextColour(s, colour::LightRed);
  GoTo(s, 1, lastRow + 2);
  WriteText(s, " While a macro runs, keys typed are not sent: ESC or " +
                  MacroKeyNames(WhileMacro::Stops, " or ") + " stops it.");
  HorizontalRule(s, kDoubleRule, lastRow + 3);

  // Any key closes the screen. An extended key is two codes: both are
  // taken, or its scan code would reach the loop as a typed character.
  if (ReadKey(t) == key::Extended) ReadKey(t);
  ShowKeyTextsPage(t);
}

}  // namespace corvane
