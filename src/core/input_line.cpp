// Input-line mode: the line being typed lives in the status line and goes
// out whole on Enter.
#include "core/input_line.h"

#include "core/terminal.h"
#include "core/typed_keys.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "serial/serial_port.h"
#include "platform/key_codes.h"

namespace corvane {
namespace {

constexpr std::uint8_t kBell = 7;
// Written to the status row as control characters, not read as keys.
constexpr std::uint8_t kBackspaceChar = 8;
constexpr std::uint8_t kCarriageReturn = 13;
// Column 80 stays free: a character written there would wrap and scroll
// the one-row status line away. Longer lines show their last 79.
constexpr std::size_t kVisibleColumns = kScreenColumns - 1;

void InputColours(Screen& s) {
  SetTextColour(s, colour::Blue);
  SetBackground(s, colour::LightCyan);
}

// Control characters would act on the status line; they show as ".".
std::uint8_t Shown(char c) {
  auto b = static_cast<std::uint8_t>(c);
  return b < 32 ? '.' : b;
}

// With the status line current: the line's end, from column 1.
void DrawLineTail(Screen& s, const std::string& line) {
  ClearWindow(s);
  std::size_t start = line.size() > kVisibleColumns ? line.size() - kVisibleColumns : 0;
  for (std::size_t i = start; i < line.size(); ++i) WriteGlyph(s, Shown(line[i]));
}

void Append(Screen& s, std::string& line, std::uint8_t key) {
  if (line.size() >= kMaxInputLineLength) {
    WriteChar(s, kBell);  // the line is full
    return;
  }
  line.push_back(static_cast<char>(key));
  if (line.size() > kVisibleColumns) {
    DrawLineTail(s, line);
  } else {
    GoTo(s, static_cast<int>(line.size()), 1);
    WriteGlyph(s, Shown(static_cast<char>(key)));
  }
}

void RubOut(Screen& s, std::string& line) {
  if (line.empty()) return;
  const bool scrolled = line.size() > kVisibleColumns;
  line.pop_back();
  if (scrolled) {
    DrawLineTail(s, line);
  } else {
    GoTo(s, static_cast<int>(line.size()) + 2, 1);  // after the removed character
    WriteChar(s, kBackspaceChar);
    WriteChar(s, ' ');
    WriteChar(s, kBackspaceChar);
  }
}

// ESC and Enter both end with the status labels back in place.
void EndLine(Screen& s, InputLineState& in) {
  WriteChar(s, kCarriageReturn);
  ClearWindow(s);
  in.InputLine.clear();
  DrawLabelBar(s, StatusLabels());
}

void BackToTerminal(Screen& s, CursorPosition cursor) {
  SelectWindow(s, TerminalWindow);
  SetNormalColours(s);
  GoTo(s, cursor.column, cursor.row);
}

CursorPosition TerminalCursor(const Screen& s) { return {CursorColumn(s), CursorRow(s)}; }

}  // namespace

void HandleInputLineKey(Terminal& t, std::uint8_t typed) {
  Screen& s = t.screen;
  InputLineState& in = t.input;
  const CursorPosition cursor = TerminalCursor(s);
  SelectStatusMessage(s);
  InputColours(s);
  if (in.InputLine.empty()) ClearWindow(s);

  if (typed == key::Esc) {
    EndLine(s, in);
  } else if (typed == key::Enter) {
    const std::string line = in.InputLine;
    in.InputHistory[static_cast<std::size_t>(in.nextSlot)] = line;
    in.nextSlot = (in.nextSlot + 1) & 15;
    in.recallPosition = in.nextSlot;
    EndLine(s, in);
    SendEscapedLine(t, line);
  } else if (typed == key::Backspace) {
    RubOut(s, in.InputLine);
  } else {
    Append(s, in.InputLine, typed);
  }
  BackToTerminal(s, cursor);
}

void SendEscapedLine(Terminal& t, std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (++i == text.size()) break;  // a lone "\" at the end sends nothing
    char next = text[i];
    switch (next) {
      case 'a': c = 7; break;
      case 'b': c = 8; break;
      case 'f': c = 12; break;
      case 'n': c = 10; break;
      case 'r': c = 13; break;
      case 't': c = 9; break;
      case 'v': c = 11; break;
      default: c = next; break;  // "\\" and every other character: itself
    }
    out.push_back(c);
  }
  // The line goes whole or not at all (F8 recalls it); a whole line fits
  // the send queue.
  static_assert(kMaxInputLineLength <= kSendRingSize);
  SendTypedKeys(t, out);
}

void RecallInputLine(Terminal& t) {
  Screen& s = t.screen;
  InputLineState& in = t.input;
  in.recallPosition = (in.recallPosition - 1) & 15;
  t.core.InputLineMode = true;
  in.InputLine = in.InputHistory[static_cast<std::size_t>(in.recallPosition)];

  const CursorPosition cursor = TerminalCursor(s);
  SelectStatusMessage(s);
  InputColours(s);
  DrawLineTail(s, in.InputLine);
  BackToTerminal(s, cursor);
}

void ShowPendingLine(Terminal& t) {
  Screen& s = t.screen;
  if (t.input.InputLine.empty()) return;  // the status labels stay
  const CursorPosition cursor = TerminalCursor(s);
  SelectStatusMessage(s);
  InputColours(s);
  DrawLineTail(s, t.input.InputLine);
  BackToTerminal(s, cursor);
}

}  // namespace corvane
