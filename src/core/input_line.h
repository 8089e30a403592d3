#pragma once
// Input-line mode: typed keys are collected in the status line and sent as
// one line on Enter, with backslash escapes turned into control characters.
// Sent lines are kept in a history of 16 that F8 steps back through.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

struct Terminal;

constexpr std::size_t kInputHistorySize = 16;
constexpr std::size_t kMaxInputLineLength = 255;

struct InputLineState {
  std::string InputLine;  // the line being typed
  std::array<std::string, kInputHistorySize> InputHistory{};
  int nextSlot = 0;        // where the next Enter stores its line
  int recallPosition = 0;  // the slot F8 showed last
};

// Every plain key typed while InputLineMode is set.
void HandleInputLineKey(Terminal& t, std::uint8_t key);
// F8: the line before the one shown last; switches the mode on.
void RecallInputLine(Terminal& t);
// Alt-I switched the mode on: shows a line still pending (if any).
void ShowPendingLine(Terminal& t);
// Sends the text through the line with "\" escapes resolved.
void SendEscapedLine(Terminal& t, std::string_view text);

}  // namespace corvane
