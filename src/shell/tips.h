#pragma once
// Alt-Z: the menu of advice pages, and the paging through one topic.

#include "shell/tips_topics.h"

namespace corvane {

struct Terminal;

void TipsMenu(Terminal& t);
// Pages through the topic; ESC at a page's prompt ends it early.
void ShowTopic(Terminal& t, const AdviceTopic& topic);

}  // namespace corvane
