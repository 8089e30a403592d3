/*
 * Decides whether the trade macro may start by reading the game's command prompt off the screen
 * row that holds the cursor. CheckStartSector parses port 1's name as a sector number and compares
 * it with the sector the prompt names. AwaitStartSector feeds received bytes through the terminal
 * and polls keys until a prompt appears, the wait runs out or the user stops the macro.
 * ShowWrongStartBox then reports why nothing was sent.
 */
#include "macros/trade_start.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/config.h"
#include "core/events.h"
#include "core/main_loop.h"
#include "core/terminal.h"
#include "macros/game_lines.h"
#include "macros/macro_display.h"
#include "platform/clock.h"
#include "screen/screen.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

constexpr int kWrongStartBoxMs = 4000;
constexpr int kPromptWaitMs = 3000;

// The text of an absolute screen row.
std::string RowText(const Screen& s, int row) {
  std::string text;
  // One character per screen cell, so the text is always kScreenColumns long for
  // CommandPromptSector to search.
  for (int column = 1; column <= kScreenColumns; ++column) text.push_back(static_cast<char>(s.model.at(column, row).ch));
  return text;
}

}  // namespace

StartCheck CheckStartSector(const Terminal& t, std::string_view port1Name) {
  const std::optional<long> port1 = ParseInteger(port1Name, 1, 1'000'000);
  // A name that is not a number from 1 to 1,000,000 cannot be checked against the prompt, so it
  // passes as AtPort with sector 0.
  if (!port1) return StartCheck{StartOutcome::AtPort, 0};
  const Screen& s = t.screen;
  const int sector = CommandPromptSector(RowText(s, s.model.cursorRow));
  // A sector of 0 is taken to mean the row holds no command prompt.
  if (sector == 0) return StartCheck{StartOutcome::NoPrompt, 0};
  return StartCheck{sector == *port1 ? StartOutcome::AtPort : StartOutcome::Elsewhere, sector};
}

StartCheck AwaitStartSector(Terminal& t, std::string_view port1Name, bool& running) {
  Clock& clock = *t.host.clock;
  // The deadline is fixed once, so the whole wait ends about three seconds after the call however
  // often bytes arrive.
  const std::int64_t end = clock.NowMs() + kPromptWaitMs;
  for (;;) {
    std::uint8_t c = 0;
    while (ReceiveByte(t.serial, c)) HandleReceivedByte(t, c);
    const StartCheck check = CheckStartSector(t, port1Name);
    if (check.outcome != StartOutcome::NoPrompt) return check;
    while (running && KeyWaiting(t)) HandleMacroKey(t, running);
    const std::int64_t left = end - clock.NowMs();
    if (!running || left <= 0) return check;
    // The wait is the shorter of the time left and kIdleWaitMs, so the loop never sleeps past the
    // deadline.
    IdleWait(t, static_cast<int>(std::min<std::int64_t>(left, kIdleWaitMs)));
  }
}

void ShowWrongStartBox(Terminal& t, const StartCheck& check, std::string_view port1Name) {
  std::string text;
  if (check.outcome == StartOutcome::Elsewhere)
    text = " The ship is in sector " + std::to_string(check.sector) + ", not at port 1 (" +
           std::string(port1Name) + "): nothing sent ";
  else
    text = " No game command prompt on screen: start Alt-T at it ";
  ShowMessageBox(t, text, colour::White, colour::Red, kMessageBoxRow, BoxLineEnd::None, kWrongStartBoxMs);
}

}  // namespace corvane
