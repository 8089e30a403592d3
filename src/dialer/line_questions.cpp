/*
 * Asks the user one question on the terminal and reads the answer: a yes/no key, a hidden secret
 * line, or an edited line, each giving nullopt when the user gives up.
 */
#include "dialer/line_questions.h"

#include <string.h>

#include "core/events.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "dialog/line_editor.h"
#include "platform/key_codes.h"
#include "screen/screen.h"
#include "screen/wrapped_text.h"

namespace corvane {
namespace {

constexpr std::size_t kSecretLimit = 1024;

int WaitForKey(Terminal& t) {
  while (!KeyWaiting(t)) IdleWait(t, 50);
  return ReadKey(t);
}

std::optional<std::string> ReadYesNo(Terminal& t) {
  for (;;) {
    const int key = WaitForKey(t);
    if (key == key::Extended) {
      ReadKey(t);  // an extended key's scan code is no answer
      continue;
    }
    if (key == key::Esc) return std::nullopt;
    if (key == 'y' || key == 'Y') return std::string("y");
    if (key == 'n' || key == 'N') return std::string("n");
  }
}

}  // namespace

std::optional<std::string> ReadSecretLine(Terminal& t) {
  std::string typed;
  typed.reserve(kSecretLimit);  // grows in place: no copy of it is left behind
  for (;;) {
    const int key = WaitForKey(t);
    if (key == key::Extended) {
      ReadKey(t);
      continue;
    }
    // Enter hands the caller the only copy of what was typed.
    if (key == key::Enter) return typed;
    if (key == key::Esc) {
      ::explicit_bzero(typed.data(), typed.size());
      return std::nullopt;
    }
    if (key == key::Backspace || key == key::Delete) {
      if (!typed.empty()) {
        // The byte is zeroed before pop_back so a deleted character does not linger in the buffer
        // past size.
        typed.back() = '\0';
        typed.pop_back();
      }
      continue;
    }
    // Control codes and codes of 256 and above are ignored; input stops at kSecretLimit, so the
    // reserved buffer never reallocates.
    if (key >= ' ' && key < 256 && typed.size() < kSecretLimit) typed.push_back(static_cast<char>(key));
  }
}

std::optional<std::string> AskLineQuestion(Terminal& t, const LineQuestion& question) {
  WriteNotice(t.screen, question.text, colour::Yellow);
  ShowScreen(t, true);
  if (question.yesNo) {
    std::optional<std::string> answer = ReadYesNo(t);
    // The answer is echoed back; a secret answer never is.
    WriteNotice(t.screen, answer ? (*answer == "y" ? "Yes." : "No.") : "Given up.", colour::Yellow);
    return answer;
  }
  if (question.secret) return ReadSecretLine(t);
  bool left = false;
  std::string answer = EditLine(DialogFor(t), left);
  WriteNotice(t.screen, "", colour::Yellow);
  // Leaving the editor discards whatever was typed; the notice was already cleared either way.
  if (left) return std::nullopt;
  return answer;
}

}  // namespace corvane
