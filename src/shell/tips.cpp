// The advice menu and the paging through a topic.
#include "shell/tips.h"

#include <array>
#include <cctype>
#include <string>

#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "dialog/line_editor.h"
#include "dialog/pause_box.h"
#include "screen/overlay.h"
#include "platform/key_codes.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "shell/topics/topics.h"

namespace corvane {
namespace {

constexpr std::string_view kHeading = "Corvane Help Screen:";
constexpr std::string_view kExitItem = " Exit to Main Menu. ";
// Rows are counted inside the current window. Items take one row each from kFirstItemRow, so eight
// topics and the exit item fill rows 8 to 16, just above kAnswerRow.
constexpr int kHeadingRow = 5;
constexpr int kFirstItemRow = 8;
constexpr int kAnswerRow = 17;

void WriteMenuItem(Screen& s, char key, std::string_view text) {
  SetTextColour(s, colour::Yellow);
  WriteChar(s, static_cast<std::uint8_t>(key));
  WriteChar(s, ')');
  SetTextColour(s, colour::Cyan);
  WriteText(s, text);
}

void DrawMenu(Screen& s) {
  SetTextColour(s, colour::LightRed);
  SetBackground(s, colour::Black);
  ClearWindow(s);
  GoTo(s, 1, kHeadingRow);
  WriteText(s, kHeading);
  int row = kFirstItemRow;
  for (const AdviceTopic* topic : AdviceTopics()) {
    GoTo(s, 1, row++);
    WriteMenuItem(s, topic->key, topic->menuText);
  }
  GoTo(s, 1, row);
  WriteMenuItem(s, 'X', kExitItem);
}

// The first character typed, in upper case; 0 for an empty line.
char ReadChoice(Terminal& t) {
  // Only the first character counts, so an answer of "x123" chooses X and leaves the menu.
  const std::string line = EditLine(DialogFor(t));
  if (line.empty()) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(line.front())));
}

// Gives the first topic whose key matches, or nullptr, which TipsMenu answers by drawing the menu
// again.
const AdviceTopic* TopicFor(char choice) {
  for (const AdviceTopic* topic : AdviceTopics())
    if (topic->key == choice) return topic;
  return nullptr;
}

}  // namespace

std::span<const AdviceTopic* const> AdviceTopics() {
  // This order is the order of the menu and of the search in TopicFor.
  static const std::array<const AdviceTopic*, 8> topics = {
      &GettingStartedAdvice(), &MoreGettingStartedAdvice(), &WellFedPlanetAdvice(),
      &CorporateStrategyAdvice(), &EprobingAdvice(), &BugListAdvice(),
      &EvilIssAdvice(), &GlossaryAdvice(),
  };
  return topics;
}

std::vector<TopicLine> PageLines(const AdviceTopic& topic, std::size_t page) {
  std::vector<TopicLine> lines;
  // A page past the end gives no lines at all.
  if (page >= topic.pages.size()) return lines;
  // The title and, when there is one, the source come only above the first page.
  if (page == 0) {
    lines.push_back({colour::LightRed, topic.title});
    if (!topic.source.empty()) lines.push_back({colour::LightCyan, topic.source});
  }
  std::string_view text = topic.pages[page];
  // Pages are written as raw literals that open and close on a line end.
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back({colour::Yellow, text.substr(0, end)});
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
    // Keeps a final blank line: a page "\nA\n\n" is trimmed to "A\n", which gives "A" and then an
    // empty line.
    if (text.empty()) lines.push_back({colour::Yellow, ""});
  }
  return lines;
}

void ShowTopic(Terminal& t, const AdviceTopic& topic) {
  Screen& s = t.screen;
  for (std::size_t page = 0; page < topic.pages.size(); ++page) {
    ClearWindow(s);
    for (const TopicLine& line : PageLines(topic, page)) {
      SetTextColour(s, line.colour);
      WriteLine(s, line.text);
    }
    // Esc after any page leaves the topic; any other key turns to the next page, and after the
    // last page it ends the topic as well.
    if (PressEnterPrompt(DialogFor(t)) == key::Esc) return;
  }
}

void TipsMenu(Terminal& t) {
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::TerminalNormal);
  SelectWindow(s, TerminalWindow);
  for (;;) {
    DrawMenu(s);
    GoTo(s, 1, kAnswerRow);
    const char choice = ReadChoice(t);
    // X is the only way out of the loop.
    if (choice == 'X') break;
    if (const AdviceTopic* topic = TopicFor(choice)) ShowTopic(t, *topic);
  }
}

}  // namespace corvane
