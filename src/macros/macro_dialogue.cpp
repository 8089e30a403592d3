/*
 * Builds the macros' question window and reads answers in it. OpenMacroDialogue returns the
 * Overlay that holds the saved screen, so the window lasts until the caller drops it. AskLine
 * writes in whatever window is current.
 */
#include "macros/macro_dialogue.h"

#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "dialog/line_editor.h"
#include "screen/screen.h"

namespace corvane {
namespace {

constexpr int kDialogueLeft = 5, kDialogueTop = 5, kDialogueRight = 40, kDialogueBottom = 15;

}  // namespace

Overlay OpenMacroDialogue(Terminal& t, std::string_view heading) {
  Screen& s = t.screen;
  Overlay dialogue(s, AfterOverlay::TerminalNormal);
  SetWindow(s, kDialogueLeft, kDialogueTop, kDialogueRight, kDialogueBottom);
  SetTextColour(s, colour::Yellow);
  SetBackground(s, colour::Blue);
  ClearWindow(s);
  if (!heading.empty()) WriteLine(s, heading);
  return dialogue;
}

std::optional<std::string> AskLine(Terminal& t, std::string_view question) {
  WriteText(t.screen, question);
  bool left = false;
  std::string answer = EditLine(DialogFor(t), left);
  // CR then LF starts a fresh line, even when the question was left.
  WriteChar(t.screen, 13);
  WriteChar(t.screen, 10);
  if (left) return std::nullopt;
  return answer;
}

PortType PortTypeAnswer(PortType answer) {
  // A lone digit becomes the port type PortClassPatterns gives for it; any other answer comes back
  // unchanged.
  if (answer.size() == 1 && IsDigit(answer[0])) return PortType(PortClassPatterns(answer[0]));
  return answer;
}

}  // namespace corvane
