#include "macros/macro_wait.h"

#include <algorithm>

#include "core/events.h"
#include "core/line_watch.h"
#include "sectors/sector_state.h"
#include "core/terminal.h"
#include "macros/macro_display.h"
#include "platform/clock.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {
// How often a macro's answer looks for room in a full send queue.
constexpr int kSendRoomPollMs = 50;
}  // namespace

bool MacroWait::Next(const std::string& terminators) {
  if (WaitForLine(t, delimiters, line, terminators, words, running, screen) <= 0) {
    game = GameLine{};
    return false;
  }
  // The line after a transmission's heading is another player's message,
  // whatever it reads like.
  if (screen.overlong || screen.number == foreignLine)
    game = GameLine{};
  else
    game = ClassifyGameLine(screen.text, screen.end == LineEnd::LineFeed);
  if (game.kind == GameLineKind::TransmissionHeading) foreignLine = screen.number + 1;
  // A prompt handed over in pieces ("... [N]" then "?", "(?=Help)?" then
  // " :") is one prompt: it is answered once.
  if (IsPrompt(game.kind)) {
    if (screen.number == promptLine && game.kind == promptKind) {
      game = GameLine{};
    } else {
      promptLine = screen.number;
      promptKind = game.kind;
    }
  }
  // The sector a command prompt shows is one of the universe's.
  if (game.kind == GameLineKind::CommandPrompt) t.sectors.NoteSector(game.number);
  if (watch && game.kind != GameLineKind::None && screen.number != watchedLine) {
    watchedLine = screen.number;
    watch(game);
  }
  return true;
}

bool MacroWait::WaitFor(std::initializer_list<GameLineKind> kinds, const std::string& terminators) {
  while (Next(terminators))
    if (std::find(kinds.begin(), kinds.end(), game.kind) != kinds.end()) return true;
  return false;
}

bool MacroWait::TakeKeys() {
  while (running && KeyWaiting(t)) HandleMacroKey(t, running);
  // Nothing sent into a dropped call would arrive.
  if (running && CarrierLost(t)) running = false;
  return running;
}

bool MacroWait::Send(std::string_view keys) {
  if (!TakeKeys()) return false;
  // The answer waits for room with the keyboard read (Alt-Q stops the
  // macro); a far end that takes nothing is dropped after a while, which
  // stops it too.
  while (SendRoom(t.serial) < std::min(keys.size(), kSendRingSize)) {
    if (!Pause(kSendRoomPollMs)) return false;
  }
  SendString(t.serial, keys);
  game = GameLine{};  // what the game said before this key is answered
  return true;
}

void MacroWait::SendToLeave(std::string_view keys) {
  // Sent only if it can go at once: behind what a far end leaves unread it
  // would arrive too late to matter, and the player waits on nothing.
  SendIfRoom(t.serial, keys);
}

bool MacroWait::Pause(int ms) {
  Clock& clock = *t.host.clock;
  const std::int64_t end = clock.NowMs() + ms;
  while (TakeKeys()) {
    const std::int64_t left = end - clock.NowMs();
    if (left <= 0) return true;
    IdleWait(t, static_cast<int>(left));
  }
  return false;
}

void MacroWait::Refused(std::string_view reason) {
  running = false;
  refusal = std::string(reason);
  ShowRefusalBox(t, reason);
}

bool MacroWait::StopIfRefused() {
  if (!Is(GameLineKind::Refusal)) return false;
  Refused(game.text);
  return true;
}

std::string_view MacroWait::Word(int i) const {
  if (i < 1 || i > words.count) return {};
  return words[i];
}

bool MacroWait::WordIs(int i, std::string_view prefix) const {
  return MatchesPrefix(Word(i), prefix);
}

bool MacroWait::FromEndIs(int back, std::string_view prefix) const {
  if (back < 1 || back > words.count) return false;
  return MatchesPrefix(words[words.count - back + 1], prefix);
}

std::string_view MacroWait::SecondLast() const {
  return words.count >= 2 ? std::string_view(words[words.count - 1]) : std::string_view();
}

}  // namespace corvane
