#pragma once
// One macro run's side of the prompt-wait engine: its line buffer, the
// words of the line last handed over and the kind of game line it belongs
// to, its running flag, and the only ways a macro sends keys and pauses,
// so that Alt-Q is honoured before every key it sends.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "macros/game_lines.h"
#include "macros/wait_for_line.h"
#include "screen/words.h"

namespace corvane {

struct Terminal;

struct MacroWait {
  explicit MacroWait(Terminal& terminal, std::string_view delimiters = kPromptDelimiters)
      : t(terminal), delimiters(delimiters) {}

  // Waits for the next line with words; false (and nothing read) once the
  // macro has stopped. The line's kind is in `game` afterwards.
  bool Next(const std::string& terminators);
  // Waits until a line of one of the kinds comes; false once stopped.
  bool WaitFor(std::initializer_list<GameLineKind> kinds, const std::string& terminators);
  bool Is(GameLineKind kind) const { return game.kind == kind; }

  // Sends keys to the game, unless the user pressed Alt-Q meanwhile (in a
  // pause, or while text was arriving, the key waits unread behind the
  // text): then the macro stops and nothing goes. False when stopped.
  bool Send(std::string_view keys);
  // Keys that take the game out of a mode the macro put it in (the
  // computer, its interrogation mode); they go even after Alt-Q.
  void SendToLeave(std::string_view keys);
  // Pauses ms, reading the keyboard meanwhile: Alt-Q ends the pause at
  // once and stops the macro. False when stopped.
  bool Pause(int ms);
  // Reads the keys typed so far (a plain key goes to the game, Alt-Q stops
  // the macro); a carrier that went stops it too. False when stopped.
  bool TakeKeys();

  // The game refused or caught the player: the macro stops, with the
  // game's reason in a box and the attention tune.
  void Refused(std::string_view reason);
  // When the line handed over is a refusal: Refused with its text, true.
  bool StopIfRefused();

  // Words counted from the start, 1-based; "" beyond the line's words.
  std::string_view Word(int i) const;
  bool WordIs(int i, std::string_view prefix) const;
  // Words counted back from the end (1: the last word). A line without
  // that many words fails the test.
  bool FromEndIs(int back, std::string_view prefix) const;
  bool LastIs(std::string_view prefix) const { return FromEndIs(1, prefix); }
  bool SecondLastIs(std::string_view prefix) const { return FromEndIs(2, prefix); }
  bool ThirdLastIs(std::string_view prefix) const { return FromEndIs(3, prefix); }
  std::string_view SecondLast() const;

  Terminal& t;
  std::string delimiters;
  std::string line;
  WordList words;
  ScreenLine screen;
  GameLine game;  // the screen line of the last hand-over, classified
  std::uint64_t foreignLine = 0;  // the screen line of another player's message
  std::uint64_t promptLine = 0;   // the screen line of the last prompt handed over
  GameLineKind promptKind = GameLineKind::None;
  bool running = true;
  // Sees each line of a known kind once (a line handed over in pieces is
  // seen when it is first known), before the macro does.
  std::function<void(const GameLine&)> watch;
  std::uint64_t watchedLine = 0;
  // The game's reason when a refusal stopped the macro ("" otherwise).
  std::string refusal;
};

}  // namespace corvane
