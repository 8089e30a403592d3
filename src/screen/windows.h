#pragma once
// The fixed layout (status line on row 1, terminal window below), the
// saved-screen stack, the label bar, simple boxes and rules.

#include <span>
#include <string_view>

#include "screen/screen.h"

namespace corvane {

constexpr int StatusLine = 1;
constexpr int TerminalWindow = 2;

struct StatusLabel {
  std::string_view text;
  int highlighted;
};

// The seven labels of the status line.
std::span<const StatusLabel> StatusLabels();

// Selecting the status line marks it as holding a title; DrawLabelBar
// marks the labels.
void SelectWindow(Screen& s, int n);
// The status line, for text the player must see on the screen itself even
// where the host terminal is one row short: the input line, a message.
void SelectStatusMessage(Screen& s);
void SetNormalColours(Screen& s);  // white on black
void SetPromptColours(Screen& s);  // yellow on blue
void GoToTerminal(Screen& s, int column, int row);

struct CursorPosition {
  int column = 1;
  int row = 1;
};
// Counts every save; levels 1..5 keep a copy of the screen. A save beyond
// the fifth stores nothing and hands back the current cursor.
CursorPosition SaveScreen(Screen& s);
void RestoreScreen(Screen& s);

void DrawLabelBar(Screen& s, std::span<const StatusLabel> labels);
void DrawStatusLine(Screen& s);
void SingleBox(Screen& s, int left, int top, int right, int bottom);
void BoxedWindow(Screen& s, int left, int top, int right, int bottom);
void HorizontalRule(Screen& s, int style, int row);
void ReleaseScreen(Screen& s);

}  // namespace corvane
