#include "macros/steal_dialogue.h"

#include <limits>
#include <string>

#include "core/config.h"
#include "core/terminal.h"
#include "macros/steal_display.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "screen/words.h"

namespace corvane {
namespace {

constexpr int kDialogueLeft = 5, kDialogueTop = 5, kDialogueRight = 40, kDialogueBottom = 15;
constexpr std::string_view kNumberDelimiters = " \t\n\r";

void EndLine(Screen& s) {
  WriteChar(s, 13);
  WriteChar(s, 10);
}

std::string AskLine(Terminal& t, std::string_view question) {
  WriteText(t.screen, question);
  std::string answer = EditLine(t);
  EndLine(t.screen);
  return answer;
}

// The number in an answer: its one word, read as a whole decimal number.
std::optional<long> NumberIn(std::string_view answer, long min, long max) {
  WordList w;
  if (SplitWords(kNumberDelimiters, answer, w) != 1) return std::nullopt;
  return ParseInteger(w[1], min, max);
}

}  // namespace

CursorPosition OpenStealDialogue(Terminal& t, std::string_view heading) {
  Screen& s = t.screen;
  CursorPosition cursor = SaveScreen(s);
  SetWindow(s, kDialogueLeft, kDialogueTop, kDialogueRight, kDialogueBottom);
  SetTextColour(s, colour::Yellow);
  SetBackground(s, colour::Blue);
  ClearWindow(s);
  if (!heading.empty()) WriteLine(s, heading);
  return cursor;
}

void CloseStealDialogue(Terminal& t, CursorPosition cursor) {
  RestoreScreen(t.screen);
  SelectWindow(t.screen, TerminalWindow);
  SetNormalColours(t.screen);
  GoTo(t.screen, cursor.column, cursor.row);
}

std::optional<StealPort> AskStealPort(Terminal& t, std::string_view question) {
  StealPort port;
  port.type = AskLine(t, question);
  if (port.type.size() == 1 && IsDigit(port.type[0])) port.type = PortType(PortClassPatterns(port.type[0]));
  // A port that buys Equipment differs from this copy in the third letter only.
  PortType seller = port.type;
  if (seller.size() >= 3) seller[2] = 'S';
  port.summary = ComparePortTypes(port.type, seller);
  if (port.summary.traded == 0) return std::nullopt;
  return port;
}

std::int32_t AskStealHolds(Terminal& t) {
  for (;;) {
    if (auto n = NumberIn(AskLine(t, " How many Holds to Trade with : "), 1, kMaxStealHolds))
      return static_cast<std::int32_t>(*n);
  }
}

std::int32_t AskExperience(Terminal& t) {
  auto n = NumberIn(AskLine(t, "  Your Experience : "), std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max());
  return n ? static_cast<std::int32_t>(*n) : 0;
}

std::optional<StealPort> StartStealDialogue(Terminal& t, std::string_view heading,
                                            std::string_view typeQuestion, CursorPosition& cursor) {
  cursor = OpenStealDialogue(t, heading);
  auto port = AskStealPort(t, typeQuestion);
  if (!port) {
    CloseStealDialogue(t, cursor);
    ShowNoEquipmentBox(t);
  }
  return port;
}

}  // namespace corvane
