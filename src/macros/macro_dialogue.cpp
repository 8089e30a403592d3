#include "macros/macro_dialogue.h"

#include "core/terminal.h"
#include "screen/line_editor.h"
#include "screen/screen.h"

namespace corvane {
namespace {

constexpr int kDialogueLeft = 5, kDialogueTop = 5, kDialogueRight = 40, kDialogueBottom = 15;

}  // namespace

CursorPosition OpenMacroDialogue(Terminal& t, std::string_view heading) {
  Screen& s = t.screen;
  CursorPosition cursor = SaveScreen(s);
  SetWindow(s, kDialogueLeft, kDialogueTop, kDialogueRight, kDialogueBottom);
  SetTextColour(s, colour::Yellow);
  SetBackground(s, colour::Blue);
  ClearWindow(s);
  if (!heading.empty()) WriteLine(s, heading);
  return cursor;
}

void CloseMacroDialogue(Terminal& t, CursorPosition cursor) {
  RestoreScreen(t.screen);
  SelectWindow(t.screen, TerminalWindow);
  SetNormalColours(t.screen);
  GoTo(t.screen, cursor.column, cursor.row);
}

std::optional<std::string> AskLine(Terminal& t, std::string_view question) {
  WriteText(t.screen, question);
  bool left = false;
  std::string answer = EditLine(t, left);
  WriteChar(t.screen, 13);
  WriteChar(t.screen, 10);
  if (left) return std::nullopt;
  return answer;
}

PortType PortTypeAnswer(PortType answer) {
  if (answer.size() == 1 && IsDigit(answer[0])) return PortType(PortClassPatterns(answer[0]));
  return answer;
}

}  // namespace corvane
