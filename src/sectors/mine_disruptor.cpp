/*
 * Asks for a target sector and a number of mine disruptors, then launches them one at a time from
 * the ship computer. AskOrder gives nothing if no target is typed or the number question is given
 * up. Launch enters the computer with "C"; each round sends "W", confirms with "Y", types the
 * target and reads until the computer prompt returns. Launching stops when the number is reached,
 * when a count of zero shows, on a refusal, or when the macro stops. The farewell box appears
 * whether or not anything was launched.
 */
#include "sectors/mine_disruptor.h"

#include <string>

#include "core/events.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "macros/macro_display.h"
#include "macros/macro_wait.h"
#include "dialog/line_editor.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "sectors/sector_entry.h"
#include "sectors/sector_screen.h"

namespace corvane {
namespace {

constexpr std::string_view kDelimiters = " \b\t\n\r";
constexpr std::string_view kTitle =
    " ----- ===== +++++ Mine Disruptor Macro - ALT-Q quits +++++ ===== ----- ";
constexpr int kFarewellMs = 2000;

struct Order {
  std::string target;  // the keys that type it, Enter included
  long launches = 0;
};

// The box; nothing when no target is typed.
std::optional<Order> AskOrder(Terminal& t) {
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::TerminalNormal);
  SetTextColour(s, colour::White);
  SetBackground(s, colour::Blue);
  BoxedWindow(s, 5, 5, 45, 10);
  ClearWindow(s);
  WriteLine(s, " CRVN Mine Disruptor Launch ");
  WriteText(s, " Sector to launch into : ");
  Order order;
  bool left = false;
  order.target = EditLine(DialogFor(t), left);
  std::optional<Order> result;
  if (!left && !order.target.empty()) {
    WriteLine(s, "");
    // The typed sector is replaced by the keys that type it, which is what Order::target holds
    // from here on.
    order.target = TypedTargetKeys(t.sectors, order.target);
    // A number that is not one launches nothing: asked again until it is
    // a whole number, or given up with an empty answer.
    for (;;) {
      WriteText(s, " Number of  disruptors : ");
      bool empty = false;
      const std::optional<long> n = ReadWholeNumber(t, empty);
      WriteLine(s, "");
      if (empty) break;
      // Zero is accepted and gives an order that launches nothing; a negative number asks again.
      if (n && *n >= 0) {
        order.launches = *n;
        result = order;
        break;
      }
    }
  }
  window.Close();
  return result;
}

void Launch(Terminal& t, const Order& order) {
  using K = GameLineKind;
  ShowMacroTitle(t, kTitle, colour::White, colour::Green);
  MacroWait w(t, kDelimiters);
  if (w.Send("C")) w.WaitFor({K::ComputerPrompt}, "?");
  bool done = false;
  // counter goes up at the start of each round, so a round that breaks off still counts. done ends
  // the loop after the round in which the count dropped to zero.
  for (long counter = 0; w.running && counter < order.launches && !done;) {
    ++counter;
    if (!w.Send("W")) break;
    // With none aboard the game says so and asks nothing.
    if (!w.WaitFor({K::DisruptorConfirmPrompt, K::DisruptorCount}, "?")) break;
    // When the count shows and is not zero, the next line still waits for the confirm question.
    if (w.Is(K::DisruptorCount) && w.game.number == 0) {
      w.WaitFor({K::ComputerPrompt}, "?");
      break;
    }
    if (!w.Is(K::DisruptorConfirmPrompt) && !w.WaitFor({K::DisruptorConfirmPrompt}, "?")) break;
    if (!w.Send("Y")) break;
    if (!w.WaitFor({K::DisruptorTargetPrompt}, ")")) break;
    if (!w.Send(order.target)) break;
    while (w.Next("?")) {
      // None left after this launch: the rest of the round is read, then the loop ends.
      if (w.Is(K::DisruptorCount) && w.game.number == 0) done = true;
      if (w.StopIfRefused()) break;  // not next door, say
      if (w.Is(K::ComputerPrompt)) break;
    }
  }
  // "Q" leaves the computer only while the macro is still running.
  if (w.running) w.Send("Q");
  DrawStatusLine(t.screen);
}

}  // namespace

void MineDisruptorLaunch(Terminal& t) {
  if (const std::optional<Order> order = AskOrder(t)) Launch(t, *order);
  ShowMessageBox(t, " Exiting MINE DISRUPTOR Macro ", colour::Yellow, colour::Red, kMessageBoxRow,
                 BoxLineEnd::None, kFarewellMs);
}

}  // namespace corvane
