// The settings dialog. A typed value is stored as soon as it reads as a
// number, before the range test: an out-of-range value is held until an
// accepted one is typed, and an empty entry keeps what is there.
#include "core/settings_dialog.h"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "core/events.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "dialog/line_editor.h"
#include "dialog/pause_box.h"
#include "screen/overlay.h"
#include "platform/key_codes.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

// Both bounds are inclusive: 3.0 and 9.9 pass the test below.
constexpr double kMinDialerDelay = 3.0;
constexpr double kMaxDialerDelay = 9.9;

// Writes each text and ends its line; "" is an empty line.
void WriteLines(Screen& s, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) WriteLine(s, line);
}

// Screens 2 to 4: a heading, an explanation, the numbers, asked again
// until they are accepted.
struct SettingsScreen {
  std::string_view heading;
  std::span<const std::string_view> explanation;
  // At most 2, the size of the array that AskTradeSetting reads into.
  std::size_t count;  // numbers typed on one line
  void (*store)(TradeSettings&, std::span<const double>);
  // Tested on the settings as stored, not on the typed values.
  bool (*accepted)(const TradeSettings&);
};

constexpr auto kMarginText = std::to_array<std::string_view>({
    "",
    " The buy margin is multiplied into the port bid to create",
    " the first offer by the trade macro.  Likewise, the first",
    " port bid on the sale of any item is multiplied by the",
    " sell margin to create the first macro offer.",
    "",
    " 0.96 is the default for Buy, 1.04 for Sell ",
    "",
    " Acceptable ranges for values are: ",
    "",
    " Buy margin  : 0.900 to 0.999",
    " Sell margin : 1.000 to 1.100",
    "",
});

constexpr auto kFactorText = std::to_array<std::string_view>({
    "",
    " This program uses the product of the trading factor",
    " and the port bid differences to adjust subsequent",
    " bids. Theory suggests 2.333333 as the best value. ",
    "",
    " Acceptable ranges for values are: ",
    "",
    " Factor: 1.0 to 5.0 ",
    "",
});

constexpr auto kDeltaText = std::to_array<std::string_view>({
    "",
    " This program uses the difference between port offers",
    " to decide when to change FACTOR.  There are 2 different",
    " numbers involved, a delta offer and a delta psp.",
    " If the numbers are too large, FACTOR never changes.",
    " If the numbers are too small, FACTOR always changes and is",
    " never accurately defined.  The *best* values for these terms",
    " are currently unknown.",
    "",
    " Default values are 25 for delta offer and 4 for delta psp.",
    "",
    " Acceptable ranges for values are: ",
    "",
    " Delta Offer: 1 to 100 ",
    " Delta Psp  : 1 to 100 ",
    "",
});

// Inclusive bounds, checked on values already rounded by store, so only whole numbers are tested.
bool IsWholeNumberInRange(double d) { return d >= 1 && d <= 100; }

const std::array<SettingsScreen, 3> kTradeScreens = {{
    {" Enter values for the buy and sell margins in the trade macro ",
     kMarginText, 2,
     [](TradeSettings& ts, std::span<const double> v) {
       ts.buyMargin = v[0];
       ts.sellMargin = v[1];
     },
     [](const TradeSettings& ts) {
       // Buy must lie strictly between 0.899 and 1.0, and sell above 0.9999 up to and including
       // 1.1. For example, buy 0.96 with sell 1.0 passes.
       return ts.buyMargin > 0.899 && ts.buyMargin < 1.0 && ts.sellMargin > 0.9999 &&
              ts.sellMargin <= 1.1;
     }},
    {" Enter values for the trading factor  ", kFactorText, 1,
     [](TradeSettings& ts, std::span<const double> v) { ts.tradingFactor = v[0]; },
     [](const TradeSettings& ts) { return ts.tradingFactor > 0.99999 && ts.tradingFactor < 5.0001; }},
    {" Enter the differences required to alter trading factor:", kDeltaText, 2,
     [](TradeSettings& ts, std::span<const double> v) {
       // Rounding comes before the range test: 0.6 becomes 1 and passes, 100.4 becomes 100 and
       // passes, and 100.5 rounds away from zero to 101 and is asked again.
       ts.deltaOffer = std::round(v[0]);
       ts.deltaPsp = std::round(v[1]);
     },
     [](const TradeSettings& ts) {
       return IsWholeNumberInRange(ts.deltaOffer) && IsWholeNumberInRange(ts.deltaPsp);
     }},
}};

// Returns the key that ended the "Press ENTER" prompt.
int AskDialerDelay(Terminal& t) {
  Screen& s = t.screen;
  ClearWindow(s);
  constexpr auto kText = std::to_array<std::string_view>({
      " Enter a value (in seconds) for the Dialer Delay Time. ",
      " 4.0 is the default value.",
      "",
      " The acceptable range of values is 3.0 seconds to 9.9 seconds ",
      "",
  });
  WriteLines(s, kText);
  // A reference, so a read value is written into the dial settings at once. When nothing is read,
  // the current value is tested again, and an acceptable one ends the loop.
  double& delay = t.dial.DialerDelay;
  for (;;) {
    std::array<double, 1> value{};
    if (ReadNumbers(DialogFor(t), value)) delay = value[0];
    if (delay < kMinDialerDelay)
      WriteLine(s, " R too small.  Enter another value ");
    else if (delay > kMaxDialerDelay)
      WriteLine(s, " R too large.  Enter another value ");
    else
      break;
  }
  // The key that ended the prompt is returned so that ESC there skips the remaining screens.
  return PressEnterPrompt(DialogFor(t));
}

constexpr auto kAutoDownloadText = std::to_array<std::string_view>({
    "",
    " When the other side begins a ZMODEM send (a download from",
    " a BBS), the download starts by itself, as if PgDn and",
    " e) ZModem had been chosen.",
    "",
});

constexpr auto kReplaceText = std::to_array<std::string_view>({
    "",
    " A download whose name is already taken here arrives under",
    " a new name (NAME.1, NAME.2, ...) and the old file is kept.",
    " Turned on, downloads replace such files instead. The",
    " program's own files are never replaced.",
    "",
});

// A switch of the transfers that F10 turns on and off.
struct SwitchScreen {
  std::string_view heading;
  std::span<const std::string_view> explanation;
  std::string_view label;  // " Auto-download is "
  // A pointer to member, so one AskSwitch serves every switch by naming the field to flip.
  bool TransferState::*value;
};

const auto kSwitchScreens = std::to_array<SwitchScreen>({
    {" ZMODEM auto-download ", kAutoDownloadText, " Auto-download is ", &TransferState::zmodemAutoStart},
    {" Downloads replace files ", kReplaceText, " Replacing is ", &TransferState::replaceExisting},
});

std::string SwitchState(const SwitchScreen& screen, bool on) {
  return std::string(screen.label) + (on ? "ON." : "OFF.");
}

// Y turns the switch on, N off, Enter keeps it; ESC leaves.
int AskSwitch(Terminal& t, const SwitchScreen& screen) {
  Screen& s = t.screen;
  ClearWindow(s);
  SetTextColour(s, colour::LightRed);
  WriteLine(s, screen.heading);
  SetTextColour(s, colour::Green);
  WriteLines(s, screen.explanation);
  // Bound to the transfer state itself, so Y or N takes effect as soon as it is pressed.
  bool& on = t.transfer.*screen.value;
  WriteLine(s, SwitchState(screen, on));
  WriteLine(s, "");
  SetTextColour(s, colour::LightRed);
  WriteText(s, " Y turns it on, N turns it off, ENTER keeps it: ");
  for (;;) {
    int key = ReadKey(t);
    // ESC returns before the prompt, leaving the switch unchanged, since any change breaks out of
    // the loop first.
    if (key == key::Esc) return key::Esc;
    if (key == key::Extended) {
      ReadKey(t);  // an extended key's scan code
      continue;
    }
    if (key == 'y' || key == 'Y') on = true;
    if (key == 'n' || key == 'N') on = false;
    if (key == 'y' || key == 'Y' || key == 'n' || key == 'N' || key == key::Enter) break;
  }
  WriteLine(s, "");
  WriteLine(s, SwitchState(screen, on));
  return PressEnterPrompt(DialogFor(t));
}

int AskTradeSetting(Terminal& t, const SettingsScreen& screen) {
  Screen& s = t.screen;
  // The whole screen is redrawn on each try. An empty entry exits only if the stored values
  // already pass.
  do {
    ClearWindow(s);
    SetTextColour(s, colour::LightRed);
    WriteLine(s, screen.heading);
    SetTextColour(s, colour::Green);
    WriteLines(s, screen.explanation);
    SetTextColour(s, colour::LightRed);
    // Sized for the largest count. The span limits ReadNumbers to screen.count values, and store
    // reads v[1] only on the two-number screens.
    std::array<double, 2> values{};
    if (ReadNumbers(DialogFor(t), std::span<double>(values.data(), screen.count)))
      screen.store(t.trade, values);
  } while (!screen.accepted(t.trade));
  return PressEnterPrompt(DialogFor(t));
}

}  // namespace

void SettingsDialog(Terminal& t) {
  Screen& s = t.screen;
  // Lives for the whole dialog, so what it restores is restored once the last screen ends or ESC
  // leaves.
  Overlay window(s, AfterOverlay::TerminalNormal);
  SetTextColour(s, colour::LightRed);
  SetBackground(s, colour::Black);

  // The screens run in a fixed order: delay, margins, factor, deltas, then the two switches. The
  // first ESC skips every later screen, and values stored by earlier screens stay.
  bool left = AskDialerDelay(t) == key::Esc;
  for (const SettingsScreen& screen : kTradeScreens)
    if (!left) left = AskTradeSetting(t, screen) == key::Esc;
  for (const SwitchScreen& screen : kSwitchScreens)
    if (!left) left = AskSwitch(t, screen) == key::Esc;
}

}  // namespace corvane
