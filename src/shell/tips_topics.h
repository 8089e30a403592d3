#pragma once
// The advice pages behind Alt-Z: eight topics, each a few pages of fixed
// text. A page is written as lines separated by '\n'; the first page of a
// topic is headed by its title and the line naming where the advice comes
// from.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace corvane {

struct AdviceTopic {
  char key;                    // 'A' to 'H' in the menu
  std::string_view menuText;   // shown after "A)" in the menu
  std::string_view title;      // first line of the first page
  std::string_view source;     // who wrote it; empty for none
  std::span<const std::string_view> pages;
};

struct TopicLine {
  int colour;
  std::string_view text;
};

// The eight topics in menu order.
std::span<const AdviceTopic* const> AdviceTopics();
// The lines of one page (0-based) with their colours: the title in light
// red, the source in light cyan, the body in yellow.
std::vector<TopicLine> PageLines(const AdviceTopic& topic, std::size_t page);

// Rows a page may fill: the prompt takes rows 22 and 23 of the window.
constexpr int kTopicPageRows = 21;

}  // namespace corvane
