// The help screen: function keys, Alt keys and game commands side by side.
#include "core/help_screen.h"

#include <array>
#include <string_view>

#include "core/events.h"
#include "core/terminal.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr int kDoubleRule = 2;
constexpr int kFirstTableRow = 5;

// One cell: a key label and what it does. An empty label is the filler of
// an empty first-column cell; an empty cell in the third column is skipped.
// A description colour of -1 is the column's own.
struct HelpCell {
  std::string_view key;
  std::string_view description;
  int colour = -1;
};

struct HelpRow {
  HelpCell functionKey;
  HelpCell altKey;
  HelpCell gameCommand;
};

// The first column is 22 characters wide and the second 23, so the third
// begins at column 46.
constexpr std::string_view kFiller = "                      ";
static_assert(kFiller.size() == 22);

constexpr std::array<HelpRow, 12> kHelpTable = {{
    {{"  F1 -", "Help            "}, {"ALT A-", "Toggle ANSI      "}, {"ALT 5-", "5 Pt. Steal Macro"}},
    {{"  F2 -", "Open Buffer     "}, {"ALT C-", "Clear Screen     "}, {"ALT 6-", "Multi-Steal Macro"}},
    {{"  F3 -", "Close Buffer    "}, {"ALT D-", "Dial BBS         "}, {"ALT 7-", "Half-Steal Macro"}},
    {{"  F4 -", "Save Buffer     "}, {"ALT E-", "Toggle Echo      "}, {"ALT L-", "Launch Macros"}},
    {{"  F5 -", "CIM Capture     "}, {"ALT F-", "Directory        "}, {"ALT S-", "Steal Macro"}},
    {{"  F6 -", "Text Upload     "}, {"ALT G-", "View Game Script "}, {"ALT T-", "Trade Macro"}},
    {{"  F8 -", "Recall Inp Line "}, {"ALT H-", "Toggle 8th bit   "}, {"ALT W-", "Lvl Diag Macro"}},
    {{"  F10-", "Set Term Parms  "}, {"ALT I-", "Input Line Mode  "}, {"ALT Z-", "TW Tips & Help"}},
    {{}, {"ALT J-", "Redial BBS       "}, {"F5   -", "CIM Capture "}},
    // The scrollback is a terminal key, coloured as the Alt keys are; it
    // takes a free place so that every other key stays where it was.
    {{}, {"ALT N-", "Run Extern Prgm  "}, {"ALT B-", "Scrollback", colour::Cyan}},
    {{}, {"ALT V-", "View Text File"}, {}},
    {{}, {"ALT X-", "Exit Program"}, {}},
}};

void WriteCell(Screen& s, const HelpCell& cell, int descriptionColour) {
  SetTextColour(s, colour::Yellow);
  WriteText(s, cell.key);
  SetTextColour(s, cell.colour >= 0 ? cell.colour : descriptionColour);
  WriteText(s, cell.description);
}

void WriteTable(Screen& s) {
  GoTo(s, 1, kFirstTableRow);
  for (const HelpRow& row : kHelpTable) {
    if (row.functionKey.key.empty()) {
      SetTextColour(s, colour::LightRed);
      WriteText(s, kFiller);
    } else {
      WriteCell(s, row.functionKey, colour::Cyan);
    }
    WriteCell(s, row.altKey, colour::Cyan);
    if (!row.gameCommand.key.empty()) WriteCell(s, row.gameCommand, colour::Green);
    WriteLine(s, "");
  }
}

}  // namespace

void ShowHelpScreen(Terminal& t) {
  Screen& s = t.screen;
  const CursorPosition cursor = SaveScreen(s);
  SelectWindow(s, TerminalWindow);
  SetTextColour(s, colour::LightRed);
  SetBackground(s, colour::Black);
  ClearWindow(s);

  WriteLine(s, "        Corvane Help Screen ");
  WriteLine(s, "");
  HorizontalRule(s, kDoubleRule, 2);
  // Written where the rule left the cursor: its first blank falls into
  // column 80 of row 2, the rest begins row 3.
  WriteLine(s, "   Function Keys       Alt Keys               Tradewars Commands");
  WriteLine(s, "");
  HorizontalRule(s, kDoubleRule, 4);
  WriteTable(s);
  WriteLine(s, "");  // row 17 stays empty
  SetTextColour(s, colour::LightRed);
  HorizontalRule(s, kDoubleRule, 18);

  // Any key closes the screen. An extended key is two codes: both are
  // taken, or its scan code would reach the loop as a typed character.
  if (ReadKey(t) == 0) ReadKey(t);

  SetNormalColours(s);
  RestoreScreen(s);
  SelectWindow(s, TerminalWindow);
  GoTo(s, cursor.column, cursor.row);
}

}  // namespace corvane
